// Document information of a job: read from the job's header comments
// (Document Structuring Conventions), overridden by the texts stored in
// setting.ini section "description", and written back as exactly seven
// header lines into a fresh copy of the job.
//
// The conversion calls, in this order: ScanDscHeader, ApplyStoredDocInfo,
// RewriteDscHeader; then it hands the DOCINFO mark (DocInfoMark.h) to the
// engine after the job, because the engine takes only title, author and
// creator from the header comments.
#pragma once

#include <array>
#include <cstddef>
#include <string>

class CIni;
namespace fw {
class CFile;
}

// One field: the key under which the Description page stores it, the header
// keyword with its colon and one blank, and the current value.
struct DocInfoField {
    const char* settingsKey;
    const char* headerPrefix;
    std::string value;
};

inline constexpr std::size_t DocInfoFieldCount = 7;

// The seven fields in their significant order: the order of matching, of
// the settings lookups and of the lines written.
struct DocInfoTable {
    DocInfoTable();
    std::array<DocInfoField, DocInfoFieldCount> rows;
};

// The process's table, created on first use with empty values.
DocInfoTable& GetDocInfoTable();

// Sets the value of the first row whose header prefix equals `prefix`
// exactly; false when no row has it.
bool SetDocInfoValue(DocInfoTable& table, const std::string& prefix, const std::string& value);
bool SetDocInfoValue(const std::string& prefix, const std::string& value);

// Entry points of the conversion, on the process's table and builder.
// ScanDscHeader reads the file named by the builder's temporary-file path,
// the kept job (JobSpool.h). RewriteDscHeader writes the new copy and makes
// it the builder's path; the kept job stays, so that a retry can start from
// it again. Both throw fw::CFileException when a file cannot be opened,
// created, read or written; the builder then still names the kept job and
// no new file is left behind.
void ScanDscHeader();
void ApplyStoredDocInfo();
void RewriteDscHeader();

// The same steps on given files and tables. Lines end at LF, CR LF or a lone
// CR. The files are streamed through one read and one write buffer of
// `blockSize` bytes, so memory does not grow with the job or with the length
// of a line; only a keyword line's value is held whole, in its row.
inline constexpr std::size_t DocInfoBlockSize = 64 * 1024;
// The longest header value kept or written, in bytes. A scanned value keeps
// the first MaxHeaderValueBytes bytes of its line; a longer value in the
// table (a stored one) is cut to that length when its line is written.
inline constexpr std::size_t MaxHeaderValueBytes = 64 * 1024;
// Values start empty; every header line before one beginning with
// "%%EndComments" that begins with a row's prefix sets that row's value to the
// rest of the line, cut to MaxHeaderValueBytes bytes and read into UTF-8
// (HeaderBytesToText, DscText.h). When `documentName` is given (the
// spooler's Unicode name of the document), a title that says nothing
// (IsLostTitle) or that is that name as the ANSI code page holds it
// (drivers that write the title in that code page turn a Greek name into
// look-alikes and question marks) becomes `documentName`.
void ScanJobHeader(fw::CFile& job, DocInfoTable& table, std::size_t blockSize = DocInfoBlockSize,
                   const std::string& documentName = std::string());
// Overrides values with the non-empty texts of section "description".
void ApplyStoredDocInfo(DocInfoTable& table, const CIni& ini);
// Writes the first line of `spool`, the seven rows as prefix + value + CR LF
// in UTF-8 (the value cut to at most MaxHeaderValueBytes bytes, never inside
// a character, and every control byte in it
// but tab, and DEL, written as a blank), then the rest of the job
// without the header lines that begin with a prefix. Every byte that is
// copied keeps its exact value.
void RewriteJobHeader(fw::CFile& spool, fw::CFile& out, const DocInfoTable& table,
                      std::size_t blockSize = DocInfoBlockSize);
