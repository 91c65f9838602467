// Where setting.ini and orvpdf.log live. A portable copy keeps them beside
// the executable when that folder can be written (a copy run from a user's
// own folder, and every test run); otherwise, as for a standard user under
// Program Files on Windows, in the user's own folders:
// %APPDATA%\ORV PDF\setting.ini (seeded from the one beside the executable
// when there is one) and %LOCALAPPDATA%\ORV PDF\orvpdf.log. An installed
// copy (InstallRecord.h) keeps setting.ini in the user's folder always:
// Wine lets every user write anywhere, and on Windows an administrator
// might, but one user's choices are not every user's.
#pragma once

#include "settings/InstallRecord.h"

#include <string>

// Folders here are UTF-8 and reach the system through its wide functions,
// so the program may live in a folder named in any script.

// The folder of the running program's executable (GetModuleFileNameW),
// without a trailing backslash, whole whatever its length; empty when the
// system gives no name.
std::string ExecutableFolder();

// The folder chosen: <userFolder>\ORV PDF for an installed copy and where
// `exeFolder` cannot be written; `exeFolder` otherwise, and also when there
// is no user folder (a process without a profile). Plain logic.
std::string ChooseDataFolder(const std::string& exeFolder, CopyKind kind, bool exeFolderWritable,
                             const std::string& userFolder);

// True when a new file can be made in `folder` (one is made and deleted).
// Test builds can name a folder this answers false for, as Windows would
// for a standard user under Program Files (seams::UnwritableFolder).
bool FolderAcceptsNewFiles(const std::string& folder);

// The folder of setting.ini (and of the profiles beside it) for the copy in
// `exeFolder`. When it is the user's, it is made, and setting.ini is copied
// there from the executable's folder unless the user already has one.
std::string SettingsFolderFor(const std::string& exeFolder, CopyKind kind);

// The folder of orvpdf.log for the executable's folder (made when it is the
// user's). The same for both kinds of copy: beside the executable where it
// can be written, so that whoever runs the printer queue finds it there.
std::string LogFolderFor(const std::string& exeFolder);
