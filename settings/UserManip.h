// CUserManip: lets the dialog's thread act with its own duplicate of the
// process token. No privilege is switched on: the thread acts with exactly
// what the process was started with.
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
