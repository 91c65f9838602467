/*
 * Gathers the NameValues that a name template expands from. The kept job's header comments are
 * read once into a DocInfoTable, and the settings' description values are preferred over the
 * header's for the title, author, subject and keywords. The document name comes from the printer's
 * argument, else from the command-line output name. The user, computer, profile and local time are
 * added, along with callbacks for the counter and for environment variables. The counter file is
 * touched only when nextCounter is called.
 */
#include "job/target/JobNameValues.h"

#include "framework/File.h"
#include "framework/Text.h"
#include "job/input/DocumentInfo.h"
#include "job/input/DscHeader.h"
#include "job/input/DscText.h"
#include "job/input/JobInput.h"
#include "job/target/TargetName.h"
#include "settings/ProfileCounter.h"
#include "settings/Singleton.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

DocInfoTable ReadHeader(const std::string& jobPath) {
    DocInfoTable table;
    fw::CFile job;
    // An empty path or a job that cannot be opened yields an empty table, so every header field
    // then reads as empty.
    if (jobPath.empty() || !job.Open(jobPath, fw::CFile::modeRead)) return table;
    ScanJobHeader(job, table, DocInfoBlockSize, DocumentNameArgument());
    return table;
}

std::string HeaderField(const DocInfoTable& table, const char* settingsKey) {
    for (const DocInfoField& row : table.rows) {
        // The first row whose key matches exactly, byte for byte, gives the value.
        if (std::strcmp(row.settingsKey, settingsKey) == 0) return HeaderValueText(row.value);
    }
    return std::string();
}

// The Description page's value when it has one, else the job's own.
std::string PageOrHeader(const DocInfoTable& table, const char* settingsKey) {
    const std::string page = CSingleton::GetInstance().Ini().GetString("description", settingsKey);
    if (!page.empty()) return page;
    return HeaderField(table, settingsKey);
}

std::string ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};  // the system's own bound
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    // On success, size holds the name's length without its terminator.
    return ::GetComputerNameW(name, &size) ? fw::Narrow(std::wstring(name, size)) : std::string();
}

std::string EnvironmentValue(const std::string& name) {
    const std::wstring wide = fw::Widen(name);
    const DWORD needed = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    // Zero means the variable is not set or the call failed; otherwise needed includes the
    // terminator.
    if (needed == 0) return std::string();
    std::vector<wchar_t> value(needed);
    const DWORD length = ::GetEnvironmentVariableW(wide.c_str(), value.data(), needed);
    // A value that grew between the two calls is taken as not set.
    if (length == 0 || length >= needed) return std::string();
    return fw::Narrow(std::wstring(value.data(), length));
}

std::string CounterPath() { return CounterFilePath(CSingleton::GetInstance().Folder()); }

}  // namespace

std::string ReadJobHeaderTitle(const std::string& jobPath) {
    return TitleFromHeaderValue(HeaderField(ReadHeader(jobPath), "/Title"));
}

NameValues GatherJobNameValues(const std::string& jobPath) {
    const DocInfoTable table = ReadHeader(jobPath);
    NameValues values;
    values.title = CSingleton::GetInstance().Ini().GetString("description", "/Title");
    if (values.title.empty()) values.title = TitleFromHeaderValue(HeaderField(table, "/Title"));
    // Before the job is kept the printer's name for it stands in.
    std::string documentName = DocumentNameArgument();
    if (documentName.empty()) {
        const std::string given = GetOutputNameFromCommandLine();
        // A trailing ".pdf" is cut, so "Report.pdf" gives "Report" before WithoutDocumentExtension
        // runs.
        documentName = fw::EndsWith(given, ".pdf") ? given.substr(0, given.size() - 4) : given;
    }
    values.documentName = WithoutDocumentExtension(documentName);
    if (values.title.empty()) values.title = values.documentName;
    values.author = PageOrHeader(table, "/Author");
    values.subject = PageOrHeader(table, "/Subject");
    values.keywords = PageOrHeader(table, "/Keywords");
    values.user = GetLogonUserName();
    values.computer = ComputerName();
    values.profile = CSingleton::GetInstance().Profile();
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    values.time = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    const std::string profile = values.profile;
    // The profile name is copied into the lambda, so the callback stays usable after this function
    // returns. The counter file's path is looked up only when the callback runs.
    values.nextCounter = [profile]() { return TakeProfileCounter(CounterPath(), profile); };
    values.environment = &EnvironmentValue;
    return values;
}
