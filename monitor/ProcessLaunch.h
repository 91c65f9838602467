// Starting the application for a job: the one place the monitor creates a
// process. The spool file is the only handle the child inherits; a launch
// that cannot guarantee that, or the user's own environment, or that the
// spooler's thread acts as the printing user again afterwards, fails and
// leaves no process running.
#pragma once

#include <windows.h>

#include <string>

namespace orvmon {

struct LaunchRequest {
    // The user's primary token; null starts the process as this one (only
    // where the spooler runs in the printing user's own session, as under
    // Wine).
    HANDLE token = nullptr;
    std::wstring commandLine;
    // The working folder; empty: this process's.
    std::wstring folder;
    // The spool file, the child's standard input.
    HANDLE input = nullptr;
    // "station\desktop" for the child; empty: winsta0\default of the
    // token's session.
    std::wstring desktop;
};

// Starts the process; false with the last error set when it was not
// started. On success the child's process handle goes to *process when
// `process` is given (the caller closes it), else it is closed.
bool Launch(const LaunchRequest& request, HANDLE* process = nullptr);

}  // namespace orvmon
