// The job converted without any window: "/silent" on the command line, for
// printer queues and scripts. The stored settings and post-creation action
// apply; the result is the process's exit status, a line on standard error
// for a failure, and a line in orvpdf.log beside the executable.
#pragma once

#include <string>
#include <vector>

// Exit statuses of a silent run.
enum SilentExitStatus {
    kSilentSucceeded = 0,
    kSilentNoJob = 1,         // standard input delivered nothing
    kSilentEngineFailed = 2,  // the engine stopped on the job or wrote no PDF
    kSilentCannotWrite = 3,   // the target folder or a temporary file cannot be written
};

// True when an argument after the program's path is "/silent" (in any
// letter case).
bool HasSilentSwitch(const std::vector<std::string>& arguments);

// The one line that tells why the engine failed: its first "Error:" line,
// else its last line with text; empty when it said nothing.
std::string EngineFailureLine(const std::string& errorText);

// Converts the job on standard input and returns a SilentExitStatus. Shows
// no window; nothing is left at the target when the conversion fails, and an
// existing file is never replaced: the PDF gets the first free name of
// "name.pdf", "name (2).pdf", "name (3).pdf", ...
int RunSilentJob();
