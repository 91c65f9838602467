/*
 * Has the calling thread impersonate a primary duplicate of its own process token. The process
 * handle is opened only to reach the token, and the duplicate is what ImpersonateLoggedOnUser
 * receives.
 */
#include "settings/UserManip.h"

#include "framework/Handles.h"

namespace {

// STANDARD_RIGHTS_READ and all eight specific token rights.
constexpr DWORD kTokenAccess = STANDARD_RIGHTS_READ | TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE |
                               TOKEN_IMPERSONATE | TOKEN_QUERY | TOKEN_QUERY_SOURCE |
                               TOKEN_ADJUST_PRIVILEGES | TOKEN_ADJUST_GROUPS |
                               TOKEN_ADJUST_DEFAULT;
// If the set of rights above changes, the build stops here.
static_assert(kTokenAccess == 0x200FF, "token rights as the impersonation asks for them");

}  // namespace

void CUserManip::ImpersonateProcessUser() {
    DWORD processId = ::GetCurrentProcessId();
    if (processId == 0) return;
    fw::KernelHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION, TRUE, processId));
    if (!process) return;

    HANDLE opened = nullptr;
    // The token is reached through the process handle opened above. Any failure returns with the
    // thread's identity unchanged.
    if (!::OpenProcessToken(process.Get(), kTokenAccess, &opened)) return;
    fw::KernelHandle token(opened);

    HANDLE duplicated = nullptr;
    // MAXIMUM_ALLOWED asks for every right the caller can get on the copy.
    if (!::DuplicateTokenEx(token.Get(), MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                            TokenPrimary, &duplicated)) {
        return;
    }
    // The thread keeps its impersonation after the handle is closed.
    fw::KernelHandle duplicate(duplicated);
    ::ImpersonateLoggedOnUser(duplicate.Get());
}
