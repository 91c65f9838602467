// The access lists the monitor and set-up give what they create, as SDDL
// text (plain logic: the SID arrives as text, "S-1-5-21-..."). Every list
// is protected ("P"): nothing is inherited from the folder above, which a
// local user may have been able to change.
#pragma once

#include <string>

namespace orvmon {

// A job's own window station and desktop: LocalSystem and the printing
// user's logon session, nobody else.
std::wstring PrivateObjectSddl(const std::wstring& sid);

// The folders set-up makes under ProgramData (the root of the unattended
// jobs, the monitor's spool and log folders): LocalSystem and the
// administrators full control, nobody else, no CREATOR OWNER.
std::wstring ProtectedFolderSddl();

// One user's folder of unattended jobs: as above, and that user may modify
// (read, write, delete what is inside; not change the list or the owner).
std::wstring UserFolderSddl(const std::wstring& sid);

}  // namespace orvmon
