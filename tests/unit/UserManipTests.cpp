// Impersonation of the process user on the calling thread.
#include "settings/UserManip.h"

#include "framework/Handles.h"

#include <windows.h>

#include <gtest/gtest.h>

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

TEST(UserManip, EnablePrivilegeReportsOnlyRealFailures) {
    HANDLE opened = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY | TOKEN_ADJUST_PRIVILEGES,
                                   &opened));
    fw::KernelHandle token(opened);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(EnablePrivilege("SeIncreaseQuotaPrivilege", token.Get()));
    EXPECT_FALSE(EnablePrivilege("SeNoSuchPrivilege", token.Get()));
    EXPECT_FALSE(EnablePrivilege("SeIncreaseQuotaPrivilege", nullptr));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ("LookupPrivilegeValue error: 1313\nAdjustTokenPrivileges error: 6\n", printed);
}

}  // namespace
