// The access lists the monitor and set-up give what they create, as SDDL
// text (plain logic: the SID arrives as text, "S-1-5-21-..."). Every list
// is protected ("P"): nothing is inherited from the folder above, which a
// local user may have been able to change.
#pragma once

#include <string>
#include <vector>

namespace orvmon {

// A job's own window station and desktop: LocalSystem and the printing
// user's logon session, nobody else.
std::wstring PrivateObjectSddl(const std::wstring& sid);

// The folders set-up makes under ProgramData (the root of the unattended
// jobs, the monitor's spool and log folders): LocalSystem and the
// administrators full control, nobody else, no CREATOR OWNER.
std::wstring ProtectedFolderSddl();

// The application's folder, set by the installer: owned by the
// administrators, LocalSystem and the administrators full control, the
// users read and execute; inherited by every file in it.
std::wstring ApplicationFolderSddl();

// One user's folder of unattended jobs: as above, and that user may modify
// (read, write, delete what is inside; not change the list or the owner).
std::wstring UserFolderSddl(const std::wstring& sid);

// One entry of an access list, as far as the question "can someone other
// than the system, the administrators and this process's own account
// change this file?" needs it.
struct AccessEntry {
    bool allows = true;        // an allow entry (deny entries grant nothing)
    bool inheritOnly = false;  // applies to what is below, not to the object
    unsigned long mask = 0;    // the rights
    bool trustedAccount = false;
};

// True when the entries let an untrusted account write the object: change
// its content, add files to a folder, delete, or change its access list or
// owner. A missing access list (`nullList`) lets everyone.
bool LetsOthersWrite(const std::vector<AccessEntry>& entries, bool nullList);

}  // namespace orvmon
