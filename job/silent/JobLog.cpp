/*
 * Builds and appends one tab-separated log line for each job. FormatJobLogLine stamps a LogTime
 * and flattens the target and the result with OneLine. AppendLogLine reads the local time, formats
 * the line and writes it in a single WriteFile call to a file opened for appending only.
 * AppendJobLog writes to orvpdf.log in the folder that LogFolderFor picks.
 */
#include "job/silent/JobLog.h"

#include "framework/Handles.h"
#include "framework/Text.h"
#include "settings/SettingsLocation.h"

#include <windows.h>

#include <cstdio>

// Each CR, LF and tab byte becomes one blank, so "a\r\nb" turns into "a  b" with two blanks and
// the line keeps exactly three tab-separated columns.
std::string OneLine(const std::string& text) {
    std::string flat = text;
    for (char& c : flat) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    }
    return flat;
}

std::string FormatJobLogLine(const LogTime& time, const std::string& target,
                             const std::string& result) {
    char stamp[32] = {};  // 19 characters for any time a clock gives
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return std::string(stamp) + "\t" + OneLine(target) + "\t" + OneLine(result) + "\r\n";
}

bool AppendJobLog(const std::string& folder, const std::string& target, const std::string& result) {
    return AppendLogLine(fw::Widen(LogFolderFor(folder) + "\\orvpdf.log"), target, result);
}

bool AppendLogLine(const std::wstring& path, const std::string& target, const std::string& result) {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    const LogTime time = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    const std::string line = FormatJobLogLine(time, target, result);
    // Append-only access: every write lands at the current end of the file.
    fw::FileHandle log(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!log) return false;
    DWORD written = 0;
    // True only when the whole line went out; a short write counts as a failure just like a failed
    // call.
    return ::WriteFile(log.Get(), line.data(), static_cast<DWORD>(line.size()), &written,
                       nullptr) &&
           written == line.size();
}
