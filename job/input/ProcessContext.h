// What every start of the program settles before it looks at the job: the
// standard-input handle that carries the job, the thread's user, and where
// the settings file is (SettingsFolderFor).
#pragma once

#include <string>

// Captures the job's input handle, impersonates the process user on this
// thread, points the settings holder at the folder of setting.ini (beside
// the executable, or the user's: always the user's for an installed copy;
// SettingsFolderFor) and selects the run's
// profile (ChooseRunProfile: /profile NAME, else the one shown last);
// returns the executable's folder (without a trailing backslash). A
// /profile naming no profile leaves "Default" selected and says why in
// `profileError` (when given): the caller reports it, never goes on as if
// nothing happened.
std::string PrepareProcessContext(std::string* profileError = nullptr);

// The same, for a run whose profile, without /profile, is "Default" rather
// than the one the dialog showed last: a run without a dialog (/silent) is
// the main printer's or a script's, and must not depend on what someone
// last chose in a window.
std::string PrepareUnattendedProcessContext(std::string* profileError);
