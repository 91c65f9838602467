// What every start of the program settles before it looks at the job: the
// standard-input handle that carries the job, the thread's user, and the
// settings file beside the executable.
#pragma once

#include <string>

// Captures the job's input handle, impersonates the process user on this
// thread and points the settings holder at the executable's folder, which it
// returns (without a trailing backslash).
std::string PrepareProcessContext();
