// Temporary files of the conversion (the kept job and its rewritten copies)
// in the user's temporary folder, named "~orv<process id>_<number>.tmp" (both
// in hex), so that a later start can tell the files of a process that is
// gone (a crash, a session that ended under it) from those of one that runs.
#pragma once

#include <windows.h>

#include <string>

// Makes a new, empty, uniquely named file and returns its full path; false
// when the temporary folder cannot be had or no new name could be made.
bool CreateTempFilePath(std::string& path);

// The process id in a name of ours ("~orv1a2b_3.tmp" gives 0x1a2b); false
// for any other name.
bool ProcessIdFromTempName(const std::string& name, DWORD& processId);

// Deletes the temporary files of processes that no longer run from `folder`
// (the temporary folder when empty); a file still open elsewhere stays.
// Returns how many it deleted.
int DeleteLeftoverTempFiles(const std::string& folder = std::string());
