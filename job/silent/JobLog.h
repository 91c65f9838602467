// orvpdf.log (beside the executable, or the user's; see LogFolderFor): one
// line per job run without a dialog, with its time, its target and its
// result, for whoever runs the printer queue.
#pragma once

#include <string>

struct LogTime {
    int year, month, day, hour, minute, second;
};

// `text` with its line ends and tabs made blanks, so it fits on one line.
std::string OneLine(const std::string& text);

// "YYYY-MM-DD hh:mm:ss<TAB>target<TAB>result" with CR LF. Line ends and tabs
// inside the target or the result become blanks, so one job is one line.
std::string FormatJobLogLine(const LogTime& time, const std::string& target,
                             const std::string& result);

// Appends the line for now (local time) to orvpdf.log of the program in
// `folder`: beside it when that folder can be written, else in the user's
// %LOCALAPPDATA%\ORV PDF (LogFolderFor). Writes go
// to the end of the file in one call, so jobs running side by side do not
// mix their lines. False when the file cannot be opened or written.
bool AppendJobLog(const std::string& folder, const std::string& target, const std::string& result);

// The same line appended to the log file `path` itself (the port monitor's
// own log).
bool AppendLogLine(const std::wstring& path, const std::string& target, const std::string& result);
