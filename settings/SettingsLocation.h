// Where setting.ini and orvpdf.log live. Beside the executable when that
// folder can be written (a copy run from a user's own folder, and every test
// run); otherwise, as for a standard user under Program Files on Windows,
// in the user's own folders: %APPDATA%\ORV PDF\setting.ini (seeded from the
// one beside the executable when there is one) and
// %LOCALAPPDATA%\ORV PDF\orvpdf.log. Wine hides the case: every Wine user
// is an administrator and can write anywhere.
#pragma once

#include <string>

// Folders here are UTF-8 and reach the system through its wide functions,
// so the program may live in a folder named in any script.

// The folder of the running program's executable (GetModuleFileNameW),
// without a trailing backslash, whole whatever its length; empty when the
// system gives no name.
std::string ExecutableFolder();

// The folder chosen: `exeFolder` when it can be written, else
// <userFolder>\ORV PDF; `exeFolder` as well when there is no user folder (a
// process without a profile). Plain logic.
std::string ChooseDataFolder(const std::string& exeFolder, bool exeFolderWritable,
                             const std::string& userFolder);

// True when a new file can be made in `folder` (one is made and deleted).
// Test builds can name a folder this answers false for, as Windows would
// for a standard user under Program Files (seams::UnwritableFolder).
bool FolderAcceptsNewFiles(const std::string& folder);

// The folder of setting.ini for the executable's folder. When it is the
// user's, it is made, and setting.ini is copied there from the executable's
// folder unless the user already has one.
std::string SettingsFolderFor(const std::string& exeFolder);

// The folder of orvpdf.log for the executable's folder (made when it is the
// user's).
std::string LogFolderFor(const std::string& exeFolder);
