#include "job/input/DscHeader.h"

#include "framework/Text.h"

#include "job/conversion/CommandLineBuilder.h"
#include "job/input/DscText.h"
#include "job/input/JobInput.h"
#include "job/input/JobLines.h"
#include "job/input/TempFile.h"
#include "job/target/TargetName.h"
#include "framework/File.h"
#include "settings/Ini.h"
#include "settings/Singleton.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

struct DocInfoKeyword {
    const char* settingsKey;
    const char* headerPrefix;
};

constexpr DocInfoKeyword kKeywords[DocInfoFieldCount] = {
    {"/Title", "%%Title: "},
    {"/Author", "%%For: "},
    {"/Subject", "%%Subject: "},
    {"/Keywords", "%%Keywords: "},
    {"/CreationDate", "%%CreationDate: "},
    {"/Creator", "%%Creator: "},
    {"/Producer", "%%Producer: "},
};

constexpr const char kEndOfScan[] = "%%EndComments";
constexpr const char kEndOfHeader[] = "%%EndComment";
constexpr const char kLineEnd[] = "\r\n";

constexpr std::size_t Length(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

constexpr std::size_t LongestKeyword() {
    std::size_t longest = Length(kEndOfScan);
    for (const DocInfoKeyword& keyword : kKeywords) {
        if (Length(keyword.headerPrefix) > longest) longest = Length(keyword.headerPrefix);
    }
    return longest;
}

// How much of a line's start is held to decide what the line is.
constexpr std::size_t kHeadLength = LongestKeyword();

// Index of the first row whose prefix begins the line; DocInfoFieldCount
// when there is none.
std::size_t MatchingRow(const DocInfoTable& table, const JobLineReader& reader) {
    std::size_t index = 0;
    while (index < DocInfoFieldCount && !reader.HeadStartsWith(table.rows[index].headerPrefix)) {
        ++index;
    }
    return index;
}

void OpenOrThrow(fw::CFile& file, const std::string& path, unsigned flags) {
    if (!file.Open(path, flags)) throw fw::CFileException(path, ::GetLastError(), "opening");
}

// The folder in which temporary files are made, for the report of a failure.
std::string TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1] = {};  // a longer folder is reported as empty
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    return length > 0 && length <= MAX_PATH ? fw::Narrow(std::wstring(folder, length))
                                            : std::string();
}

// The value as its header line carries it. A CR or LF would end the comment
// line and let the rest run as PostScript in every job, and the engine's
// scanner ends a comment at a form feed too; so every control byte but tab,
// and DEL, is written as a blank. A value longer than MaxHeaderValueBytes
// is cut to that many bytes (a double-byte character may lose its trail
// byte there).
std::string HeaderLineValue(const std::string& value) {
    size_t cut = std::min(value.size(), MaxHeaderValueBytes);
    // Back off to the start of a character when the cut falls inside one.
    if (cut < value.size()) {
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string line = value.substr(0, cut);
    for (char& c : line) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) c = ' ';
    }
    return line;
}

}  // namespace

DocInfoTable::DocInfoTable()
    : rows{{
          {kKeywords[0].settingsKey, kKeywords[0].headerPrefix, {}},
          {kKeywords[1].settingsKey, kKeywords[1].headerPrefix, {}},
          {kKeywords[2].settingsKey, kKeywords[2].headerPrefix, {}},
          {kKeywords[3].settingsKey, kKeywords[3].headerPrefix, {}},
          {kKeywords[4].settingsKey, kKeywords[4].headerPrefix, {}},
          {kKeywords[5].settingsKey, kKeywords[5].headerPrefix, {}},
          {kKeywords[6].settingsKey, kKeywords[6].headerPrefix, {}},
      }} {}

DocInfoTable& GetDocInfoTable() {
    static DocInfoTable table;
    return table;
}

bool SetDocInfoValue(DocInfoTable& table, const std::string& prefix, const std::string& value) {
    for (DocInfoField& row : table.rows) {
        if (prefix == row.headerPrefix) {
            row.value = value;
            return true;
        }
    }
    return false;
}

bool SetDocInfoValue(const std::string& prefix, const std::string& value) {
    return SetDocInfoValue(GetDocInfoTable(), prefix, value);
}

void ScanJobHeader(fw::CFile& job, DocInfoTable& table, std::size_t blockSize,
                   const std::string& documentName) {
    for (DocInfoField& row : table.rows) row.value.clear();
    std::string rawTitle;
    JobLineReader reader(job, blockSize, kHeadLength);
    while (reader.ReadHead()) {
        if (reader.HeadStartsWith(kEndOfScan)) break;
        const std::size_t index = MatchingRow(table, reader);
        if (index == DocInfoFieldCount) {
            reader.SkipRest();
            continue;
        }
        // Only the first MaxHeaderValueBytes bytes of the value are kept; the
        // rest of the line is read past, so a line of hundreds of megabytes
        // costs no more memory than a short one.
        DocInfoField& row = table.rows[index];
        std::string value = reader.Head().substr(std::strlen(row.headerPrefix));
        reader.ReadRest([&value](const char* data, std::size_t size) {
            if (value.size() < MaxHeaderValueBytes) {
                value.append(data, std::min(size, MaxHeaderValueBytes - value.size()));
            }
        });
        if (std::strcmp(row.headerPrefix, "%%Title: ") == 0) rawTitle = value;
        row.value = ScannedHeaderValue(value);
    }
    if (documentName.empty()) return;
    for (DocInfoField& row : table.rows) {
        if (std::strcmp(row.headerPrefix, "%%Title: ") != 0) continue;
        // The driver's title says nothing, or it is the document's name as
        // the ANSI code page could hold it (look-alikes and question marks):
        // the spooler's own name is the better text.
        // Drivers write it bare or in the string form, escapes and all.
        const std::string raw = IsPostScriptStringForm(rawTitle) ? DecodeDscText(rawTitle)
                                                                 : TitleFromHeaderValue(rawTitle);
        if (IsLostTitle(TitleFromHeaderValue(HeaderValueText(row.value))) ||
            raw == fw::Utf8ToAnsiBestFit(documentName)) {
            row.value = documentName;
        }
    }
}

void ApplyStoredDocInfo(DocInfoTable& table, const CIni& ini) {
    for (const DocInfoKeyword& keyword : kKeywords) {
        const std::string stored = ini.GetString("description", keyword.settingsKey);
        if (!stored.empty()) SetDocInfoValue(table, keyword.headerPrefix, stored);
    }
}

void RewriteJobHeader(fw::CFile& spool, fw::CFile& out, const DocInfoTable& table,
                      std::size_t blockSize) {
    JobLineReader reader(spool, blockSize, kHeadLength);
    BlockWriter writer(out, blockSize);

    // The first line, whatever it is; an empty job gives an empty line, and
    // a last line without a terminator is given one.
    if (reader.ReadHead()) CopyLine(reader, writer);
    if (reader.Terminator().empty()) writer.Write(kLineEnd, sizeof kLineEnd - 1);

    for (const DocInfoField& row : table.rows) {
        writer.Write(row.headerPrefix, std::strlen(row.headerPrefix));
        writer.Write(HeaderLineValue(row.value));
        writer.Write(kLineEnd, sizeof kLineEnd - 1);
    }

    while (reader.ReadHead()) {
        if (MatchingRow(table, reader) != DocInfoFieldCount) {
            reader.SkipRest();
            continue;
        }
        CopyLine(reader, writer);
        if (reader.HeadStartsWith(kEndOfHeader)) break;
    }
    reader.ReadRemainder([&writer](const char* data, std::size_t size) { writer.Write(data, size); });
    writer.Flush();
}

void ScanDscHeader() {
    fw::CFile job;
    OpenOrThrow(job, GetCommandLineBuilder().GetTempFilePath(), fw::CFile::modeRead);
    ScanJobHeader(job, GetDocInfoTable(), DocInfoBlockSize, DocumentNameArgument());
}

void ApplyStoredDocInfo() { ApplyStoredDocInfo(GetDocInfoTable(), CSingleton::GetInstance().Ini()); }

void RewriteDscHeader() {
    CCommandLineBuilder& builder = GetCommandLineBuilder();
    const std::string spoolPath = builder.GetTempFilePath();
    fw::CFile spool;
    OpenOrThrow(spool, spoolPath, fw::CFile::modeRead);

    std::string newPath;
    if (!CreateTempFilePath(newPath)) {
        const DWORD error = ::GetLastError();
        throw fw::CFileException(TemporaryFolder(), error, "creating a file in");
    }
    // Until the copy is complete the builder keeps naming the kept job; a
    // half-written copy is removed.
    try {
        fw::CFile out;
        OpenOrThrow(out, newPath, fw::CFile::modeWrite | fw::CFile::modeCreate);
        RewriteJobHeader(spool, out, GetDocInfoTable());
    } catch (...) {
        ::DeleteFileW(fw::Widen(newPath).c_str());
        throw;
    }
    builder.SetTempFilePath(newPath);
}
