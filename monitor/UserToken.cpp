/*
 * Reads and reshapes Windows access tokens for the monitor. TokenInformation and CopySid underlie
 * the readers: each token query is sized first, then read into a local buffer, and any SID is
 * copied out before that buffer goes. PrimaryTokenOfThread turns the thread's impersonation token
 * into a primary one. ConversionToken builds a restricted token from a user's token. AsThisProcess
 * suspends impersonation for a scope and restores it on End or on destruction.
 */
#include "monitor/UserToken.h"

#include "monitor/LaunchChoice.h"

#include <sddl.h>

namespace orvmon {
namespace {

// The first call only learns the size. A size still 0 means the class could not be read, and a
// failed second read also gives an empty buffer, so callers need only test empty().
std::vector<BYTE> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    DWORD size = 0;
    ::GetTokenInformation(token, kind, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token, kind, buffer.data(), size, &size)) return {};
    return buffer;
}

// The SID usually points into a buffer its caller is about to free, so its bytes are copied out. A
// null or invalid SID gives an empty vector.
std::vector<BYTE> CopySid(PSID sid) {
    if (!sid || !::IsValidSid(sid)) return {};
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    return std::vector<BYTE>(bytes, bytes + ::GetLengthSid(sid));
}

}  // namespace

TokenHandle PrimaryTokenOfThread() {
    HANDLE thread = nullptr;
    // OpenAsSelf is TRUE, so the token is opened with the process's rights rather than the
    // impersonated user's. Failure, including a thread that impersonates nobody, gives an invalid
    // handle.
    if (!::OpenThreadToken(::GetCurrentThread(), TOKEN_ALL_ACCESS, TRUE, &thread)) return {};
    // Owned here so the impersonation token is closed on every return, and only the duplicate
    // reaches the caller.
    TokenHandle impersonation(thread);
    HANDLE primary = nullptr;
    if (!::DuplicateTokenEx(impersonation.Get(), TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation,
                            TokenPrimary, &primary)) {
        return {};
    }
    return TokenHandle(primary);
}

std::vector<BYTE> UserSid(HANDLE token) {
    const std::vector<BYTE> buffer = TokenInformation(token, TokenUser);
    if (buffer.empty()) return {};
    return CopySid(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid);
}

std::vector<BYTE> LogonSid(HANDLE token) {
    const std::vector<BYTE> buffer = TokenInformation(token, TokenGroups);
    if (buffer.empty()) return {};
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    // The first group carrying the SE_GROUP_LOGON_ID bit is taken; the rest are not looked at.
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        if ((groups->Groups[i].Attributes & SE_GROUP_LOGON_ID) == SE_GROUP_LOGON_ID) {
            return CopySid(groups->Groups[i].Sid);
        }
    }
    return {};
}

std::wstring SidText(const std::vector<BYTE>& sid) {
    if (sid.empty()) return {};
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(const_cast<BYTE*>(sid.data()), &text)) return {};
    // The text is copied into result before LocalFree releases the string that
    // ConvertSidToStringSidW allocated.
    std::wstring result(text);
    ::LocalFree(text);
    return result;
}

bool IsLocalSystem(HANDLE token) {
    const std::vector<BYTE> sid = UserSid(token);
    return !sid.empty() && ::IsWellKnownSid(const_cast<BYTE*>(sid.data()), WinLocalSystemSid);
}

std::wstring UserName(HANDLE token) {
    std::vector<BYTE> sid = UserSid(token);
    if (sid.empty()) return {};
    // Names longer than these buffers are refused by the call, never cut.
    wchar_t name[257] = {}, domain[257] = {};
    DWORD nameLength = 257, domainLength = 257;
    SID_NAME_USE use;
    if (!::LookupAccountSidW(nullptr, sid.data(), name, &nameLength, domain, &domainLength, &use)) {
        return {};
    }
    return domain[0] ? std::wstring(domain) + L"\\" + name : std::wstring(name);
}

TokenHandle ConversionToken(HANDLE userToken) {
    // Every privilege but bypass traverse checking is deleted: by the flag,
    // and by name as well, since not every system honours the flag.
    std::vector<LUID_AND_ATTRIBUTES> deleted;
    const std::vector<BYTE> held = TokenInformation(userToken, TokenPrivileges);
    if (held.empty()) return {};
    LUID changeNotify = {};
    if (!::LookupPrivilegeValueW(nullptr, L"SeChangeNotifyPrivilege", &changeNotify)) return {};
    const auto* list = reinterpret_cast<const TOKEN_PRIVILEGES*>(held.data());
    // Collects every held privilege except SeChangeNotify, compared on both LUID halves, for
    // deletion.
    for (DWORD i = 0; i < list->PrivilegeCount; ++i) {
        const LUID luid = list->Privileges[i].Luid;
        if (luid.LowPart == changeNotify.LowPart && luid.HighPart == changeNotify.HighPart) continue;
        deleted.push_back({luid, 0});
    }
    // An elevated administrator's conversion is no administrator: the group
    // stays in the token only to deny.
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD sidSize = sizeof(administrators);
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &sidSize)) return {};
    // Attributes 0 in the list of SIDs to disable make the administrators SID deny-only in the new
    // token.
    SID_AND_ATTRIBUTES disabled = {administrators, 0};
    HANDLE restricted = nullptr;
    // An empty delete list is passed as null with count 0.
    if (!::CreateRestrictedToken(userToken, DISABLE_MAX_PRIVILEGE, 1, &disabled,
                                 static_cast<DWORD>(deleted.size()), deleted.empty() ? nullptr : deleted.data(),
                                 0, nullptr, &restricted)) {
        return {};
    }
    TokenHandle token(restricted);
    const std::vector<BYTE> label = TokenInformation(token.Get(), TokenIntegrityLevel);
    if (label.empty()) return {};
    PSID current = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(label.data())->Label.Sid;
    // The integrity level is the last sub-authority of the label SID, e.g. 0x3000 for high.
    // ConversionIntegrity gives the level wanted for it.
    const DWORD rid = *::GetSidSubAuthority(current, *::GetSidSubAuthorityCount(current) - 1);
    const DWORD wanted = ConversionIntegrity(rid);
    // The label is replaced only when the two levels differ.
    if (wanted != rid) {
        SID_IDENTIFIER_AUTHORITY authority = SECURITY_MANDATORY_LABEL_AUTHORITY;
        PSID medium = nullptr;
        if (!::AllocateAndInitializeSid(&authority, 1, wanted, 0, 0, 0, 0, 0, 0, 0, &medium)) {
            return {};
        }
        TOKEN_MANDATORY_LABEL lowered = {};
        lowered.Label.Attributes = SE_GROUP_INTEGRITY;
        lowered.Label.Sid = medium;
        const BOOL set = ::SetTokenInformation(token.Get(), TokenIntegrityLevel, &lowered,
                                               sizeof(lowered) + ::GetLengthSid(medium));
        // The error is taken before FreeSid can change it and is restored on failure, so the
        // caller sees SetTokenInformation's error.
        const DWORD error = ::GetLastError();
        ::FreeSid(medium);
        if (!set) {
            ::SetLastError(error);
            return {};
        }
    }
    return token;
}

AsThisProcess::AsThisProcess() {
    HANDLE token = nullptr;
    // TOKEN_IMPERSONATE is the access that SetThreadToken needs to put this token back in End.
    if (::OpenThreadToken(::GetCurrentThread(), TOKEN_IMPERSONATE, TRUE, &token)) {
        user_.Reset(token);
        // The user's token is kept in user_ so End can impersonate again. A failed revert leaves
        // started_ false.
        started_ = ::RevertToSelf() != FALSE;
    } else {
        // Impersonating nobody: already this process.
        started_ = ::GetLastError() == ERROR_NO_TOKEN;
    }
    // A scope that never started is marked ended, so End and the destructor leave the thread alone
    // and return true.
    if (!started_) ended_ = true;
}

AsThisProcess::~AsThisProcess() { End(); }

bool AsThisProcess::End() {
    // A second call, or the destructor after End, returns true without touching the thread.
    if (ended_) return true;
    ended_ = true;
    // Without a kept token the thread impersonated nobody at the start, so nothing is restored.
    // Otherwise the thread's token is set back to the user's.
    return !user_ || ::SetThreadToken(nullptr, user_.Get()) != FALSE;
}

}  // namespace orvmon
