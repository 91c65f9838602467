// CUserManip: lets the dialog's thread act with its own duplicate of the
// process token, with three privileges switched on where the user holds them.
#pragma once

#include <windows.h>

class CUserManip {
public:
    CUserManip() = default;
    virtual ~CUserManip() = default;
    CUserManip(const CUserManip&) = delete;
    CUserManip& operator=(const CUserManip&) = delete;

    // Impersonates a fresh duplicate of the process token on the calling
    // thread; the impersonation is not reverted. Every handle it opens is
    // closed again before it returns. Failures end it quietly.
    static void ImpersonateProcessUser();
};

// Switches privilegeName on in `token`. Prints "LookupPrivilegeValue error: %u"
// or "AdjustTokenPrivileges error: %u" on standard output when that call
// fails; a privilege the user does not hold is no failure.
bool EnablePrivilege(const char* privilegeName, HANDLE token);
