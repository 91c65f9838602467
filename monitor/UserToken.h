// The printing user's token as the monitor uses it: kept while the spooler
// impersonates the user, compared with the console user's, and cut down for
// the conversion.
#pragma once

#include "framework/Handles.h"

#include <windows.h>

#include <string>
#include <vector>

namespace orvmon {

using TokenHandle = fw::UniqueHandle<fw::KernelHandleTraits>;

// A primary token of the thread's impersonation; invalid when the thread
// impersonates nobody.
TokenHandle PrimaryTokenOfThread();

// The token's user SID as bytes; empty when it cannot be read.
std::vector<BYTE> UserSid(HANDLE token);
// The logon SID of the token's logon session (its SE_GROUP_LOGON_ID group);
// empty when it has none.
std::vector<BYTE> LogonSid(HANDLE token);
// "S-1-5-21-..." of a SID; empty when it cannot be written.
std::wstring SidText(const std::vector<BYTE>& sid);
// The token belongs to LocalSystem, the spooler's own account.
bool IsLocalSystem(HANDLE token);
// "DOMAIN\user" of a token; empty when it cannot be named.
std::wstring UserName(HANDLE token);

// The token a conversion runs with: the user's own, without any privilege
// but the one every process has (bypass traverse checking), the
// administrators group only to deny, at medium integrity where the user's
// was higher (an elevated administrator), never above. Invalid, with the last error set, when it cannot be made.
TokenHandle ConversionToken(HANDLE userToken);

// The monitor's own files are written as the spooler, never as the user it
// impersonates while it handles the job: for the length of this scope the
// thread acts as this process, and afterwards as the user again.
class AsThisProcess {
public:
    AsThisProcess();
    ~AsThisProcess();
    AsThisProcess(const AsThisProcess&) = delete;
    AsThisProcess& operator=(const AsThisProcess&) = delete;

    // False, with the last error set, when the thread could not stop
    // impersonating: nothing may be done in the scope then.
    bool Started() const { return started_; }
    // Impersonates the user again; false, with the last error set, when
    // that failed (the job must then fail: the spooler's thread would stay
    // the spooler). The destructor does it when this was not called.
    bool End();

private:
    TokenHandle user_;
    bool started_ = false;
    bool ended_ = false;
};

}  // namespace orvmon
