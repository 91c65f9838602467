// The job converted without any window: "/silent" on the command line, for
// printer queues and scripts. The stored settings and post-creation action
// apply; the result is the process's exit status, a line on standard error
// for a failure, and a line in orvpdf.log beside the executable.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Exit statuses of a silent run.
enum SilentExitStatus {
    kSilentSucceeded = 0,
    kSilentNoJob = 1,         // standard input delivered nothing
    kSilentEngineFailed = 2,  // the engine stopped on the job or wrote no PDF
    kSilentCannotWrite = 3,   // the target folder or a temporary file cannot be written, or
                              // the finished PDF cannot take its name (it is kept beside it)
    kSilentFailed = 4,        // the run stopped otherwise (out of memory, an internal error)
};

// The line std::terminate writes before a silent run ends with kSilentFailed.
inline constexpr char kSilentTerminateLine[] = "orvpdf: the run stopped on an internal error\n";

// True when an argument after the program's path is "/silent" (in any
// letter case).
bool HasSilentSwitch(const std::vector<std::string>& arguments);

// True when an argument after the program's path is "/no-action" (in any
// letter case): the caller (the port monitor, for a job nobody watches)
// wants no action after creating, whatever the settings say.
bool HasNoActionSwitch(const std::vector<std::string>& arguments);

// Why a silent run skips the stored "After creating:" action, for its log
// line; empty when it runs it. Skipped for "/no-action" and on a window
// station no user sees (a service's, or the one of a job converted for a
// user who printed from another machine): a viewer started there would
// parse the PDF where nobody can close it.
std::string PostActionSkipReason(bool noActionSwitch, bool visibleWindowStation);

// The one line that tells why the engine failed: its first "Error:" line,
// else its last line with text; empty when it said nothing.
std::string EngineFailureLine(const std::string& errorText);

// Runs `steps` and returns its status. Whatever it throws ends as
// fail(reason), whose status is returned: "out of memory" for
// std::bad_alloc, what() for another standard exception, a fixed text for
// anything else; where `fail` throws as well, kSilentFailed.
int EndWithStatus(const std::function<int()>& steps,
                  const std::function<int(const std::string& reason)>& fail);

// Converts the job on standard input and returns a SilentExitStatus. Shows
// no window. The engine writes a hidden file in the target's folder, so no
// empty or half-written PDF is ever seen there and a failed run (or a crash)
// leaves none; the finished PDF then takes the first free name of
// "name.pdf", "name (2).pdf", ... and never replaces a file, even one made
// while the engine ran. Where it cannot take its name, it is kept under a
// free numbered name beside it (kSilentCannotWrite, the line says where).
// "EMail to" is skipped with a line in the log: nobody would see the mail
// window.
int RunSilentJob();
