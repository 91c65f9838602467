// Whether the running copy is the one the installer put on this machine.
// The installer records its folder as the default value of
// HKLM\Software\ORV\ORV PDF Creator (in the 64-bit view on 64-bit Windows);
// a copy is installed when that folder is its own. An installed copy keeps
// settings and the remembered folder per user, since a standard user cannot
// write in its folder on Windows (Wine lets everyone write, so there only
// the record tells the two apart). Any other copy is portable: it keeps
// them beside itself, as a copy run from a folder of one's own should.
#pragma once

#include <string>

enum class CopyKind { kPortable, kInstalled };

// The installer's key (below HKEY_LOCAL_MACHINE) and its value (the key's
// default value) that names the installed folder.
extern const char kInstallRecordKey[];

// True when `recordedFolder` names `exeFolder`. Names compare without case
// (as Windows' file systems do), with '/' read as '\', a "\\?\" prefix and
// trailing backslashes left out. Short (8.3) names are not resolved here:
// the caller gives long names. An empty name on either side is never a
// match, so a missing record makes a portable copy. Plain logic.
bool IsInstalledCopy(const std::string& recordedFolder, const std::string& exeFolder);

// The folder the installer recorded, read from the native registry view
// (KEY_WOW64_64KEY, so a 32-bit copy on 64-bit Windows sees the record of
// the 64-bit installation); empty when there is none or it cannot be read.
std::string RecordedInstallFolder();

// The kind of the copy in `exeFolder` (the running executable's folder):
// the record and the folder compared by their long names.
CopyKind CopyKindOf(const std::string& exeFolder);
