// Impersonation of the process user on the calling thread.
#include "settings/UserManip.h"

#include "framework/Handles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// The number of open handles of this process, found by asking each handle
// value in turn (the handle count of the system reads 0 under Wine).
int OpenHandleCount() {
    int count = 0;
    for (UINT_PTR value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

TEST(UserManip, ThreadActsWithItsOwnTokenAndNoHandleIsLeftOpen) {
    HANDLE opened = nullptr;
    EXPECT_FALSE(::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, &opened))
        << "no impersonation before";

    CUserManip::ImpersonateProcessUser();
    ASSERT_TRUE(::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, &opened));
    fw::KernelHandle threadToken(opened);
    TOKEN_TYPE type = TokenPrimary;
    DWORD size = 0;
    ASSERT_TRUE(::GetTokenInformation(threadToken.Get(), TokenType, &type, sizeof type, &size));
    EXPECT_EQ(TokenImpersonation, type);
    threadToken.Reset();

    // Every "Browse" impersonates again: the process token, the process and
    // the duplicate are closed each time.
    const int before = OpenHandleCount();
    for (int i = 0; i < 20; ++i) CUserManip::ImpersonateProcessUser();
    EXPECT_EQ(before, OpenHandleCount());
    ::RevertToSelf();
}

// The LUIDs of the privileges switched on in a token.
std::set<std::pair<DWORD, LONG>> EnabledPrivileges(HANDLE token) {
    DWORD size = 0;
    ::GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    std::set<std::pair<DWORD, LONG>> enabled;
    if (size == 0 || !::GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) {
        ADD_FAILURE() << "TokenPrivileges: " << ::GetLastError();
        return enabled;
    }
    const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
        const LUID_AND_ATTRIBUTES& p = privileges->Privileges[i];
        if (p.Attributes & SE_PRIVILEGE_ENABLED) enabled.insert({p.Luid.LowPart, p.Luid.HighPart});
    }
    return enabled;
}

TEST(UserManip, TheThreadEnablesNoPrivilegeTheProcessWasNotStartedWith) {
    HANDLE opened = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &opened));
    fw::KernelHandle processToken(opened);
    const auto started = EnabledPrivileges(processToken.Get());
    LUID quota = {};
    ASSERT_TRUE(::LookupPrivilegeValueW(nullptr, L"SeIncreaseQuotaPrivilege", &quota));
    ASSERT_EQ(0u, started.count({quota.LowPart, quota.HighPart}))
        << "the check needs a privilege the process holds switched off";

    CUserManip::ImpersonateProcessUser();
    ASSERT_TRUE(::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, &opened));
    fw::KernelHandle threadToken(opened);
    EXPECT_EQ(started, EnabledPrivileges(threadToken.Get()));
    ::RevertToSelf();
}

}  // namespace
