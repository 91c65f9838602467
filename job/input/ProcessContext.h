// What every start of the program settles before it looks at the job: the
// standard-input handle that carries the job, the thread's user, and where
// the settings file is (SettingsFolderFor).
#pragma once

#include <string>

// Captures the job's input handle, impersonates the process user on this
// thread and points the settings holder at the folder of setting.ini
// (beside the executable, or the user's: always the user's for an installed
// copy; SettingsFolderFor); returns the executable's folder (without a
// trailing backslash).
std::string PrepareProcessContext();
