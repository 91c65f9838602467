// The folders the monitor writes in as the spooler (its spool files, its
// log, the users' folders of unattended jobs): made with a protected access
// list, and never followed through a link. A local user who made such a
// folder first, or planted a junction or symbolic link on the way to it,
// could otherwise have the spooler create, overwrite or delete files
// anywhere.
#pragma once

#include <windows.h>

#include <string>

namespace orvmon {

// How one level of a path is checked: ERROR_SUCCESS for a plain folder,
// ERROR_REPARSE_TAG_MISMATCH for a reparse point, ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND where it does not exist, another error otherwise.
using LevelCheck = DWORD (*)(const std::wstring& level);

// The check of the running system: the level opened with
// FILE_FLAG_OPEN_REPARSE_POINT, its attributes read from the handle and,
// by name, from its folder entry.
DWORD CheckFolderLevel(const std::wstring& level);

// Checks every level of the full path `path` ("C:\..." or "\\server\share\..."),
// from the first folder below the volume's root down to `path` itself
// (which may be missing: it is made afterwards): ERROR_SUCCESS, or the first
// level's error with that level in `where`.
DWORD CheckNoLinks(const std::wstring& path, std::wstring& where, LevelCheck check = CheckFolderLevel);

// True when `account` is LocalSystem, the administrators, TrustedInstaller,
// or the account this process runs as (the spooler's; set-up's, run by an
// administrator).
bool IsTrustedAccount(PSID account);

// Whether anyone but a trusted account can change the file or folder at
// `path` (its owner, or an entry of its access list that lets them write,
// add files, delete or change the list): ERROR_SUCCESS with the answer in
// `writable`, or the error reading its security.
DWORD WritableByOthers(const std::wstring& path, bool& writable);

// Makes the folder `path` with the access list `sddl` where it does not
// exist. An existing one is kept only when no level is a link, its owner is
// trusted (IsTrustedAccount) and nobody else may write in it; with
// `resetExisting` (set-up, run by an administrator) it is given the list
// first. Else the error (ERROR_REPARSE_TAG_MISMATCH for a link,
// ERROR_INVALID_OWNER for another account's folder or one others may
// write in) and the level in `where`. Its parent must exist.
DWORD EnsureProtectedFolder(const std::wstring& path, const std::wstring& sddl, std::wstring& where,
                            bool resetExisting = false);

}  // namespace orvmon
