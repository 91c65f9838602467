// The folders the monitor writes in as the spooler: every level of the way
// checked for links, never taken over from another account, made where
// missing.
//
// What only Windows shows, measured under Wine 8: Wine keeps no access list
// or owner set on a file (both read back as its defaults, made from the
// Unix mode) and makes no link through CreateSymbolicLinkW. A Unix symbolic
// link, though, it opens as the folder it leads to while marking its entry
// as a reparse point: the tests plant one where a user would plant a
// junction, and the walk over the levels is tested besides with a stand-in
// check of each level, the owner decision with SIDs, and the access lists
// as text (MonitorLogicTests); icacls on the folders and a folder another
// user made first refused, only on Windows.
#include "monitor/ProtectedFolders.h"

#include "monitor/AccessText.h"

#include "TestSupport.h"
#include "framework/Text.h"

#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ts = testing_support;

namespace {

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The stand-in check: records each level it is asked about; the planted
// level is a reparse point, the missing ones do not exist.
std::vector<std::wstring> g_asked;
std::wstring g_planted;
std::set<std::wstring> g_missing;

DWORD StandInCheck(const std::wstring& level) {
    g_asked.push_back(level);
    if (level == g_planted) return ERROR_REPARSE_TAG_MISMATCH;
    if (g_missing.count(level)) return ERROR_FILE_NOT_FOUND;
    return ERROR_SUCCESS;
}

TEST(MonitorFolders, EveryLevelIsCheckedAndALinkOnTheWayIsRefused) {
    const std::wstring path = L"C:\\ProgramData\\ORV PDF\\Unattended jobs\\ann (S-1-5-21-9)";
    struct Case {
        const char* situation;
        std::wstring path, planted;
        std::set<std::wstring> missing;
        DWORD expected;
        std::wstring where;
        size_t asked;
    } cases[] = {
        {"nothing planted", path, L"", {}, ERROR_SUCCESS, L"", 4},
        {"the user's folder still to be made", path, L"", {path}, ERROR_SUCCESS, L"", 4},
        {"a junction for the data folder", path, L"C:\\ProgramData\\ORV PDF", {}, ERROR_REPARSE_TAG_MISMATCH,
         L"C:\\ProgramData\\ORV PDF", 2},
        {"a link for the user's folder", path, path, {}, ERROR_REPARSE_TAG_MISMATCH, path, 4},
        {"a level above missing", path, L"", {L"C:\\ProgramData\\ORV PDF"}, ERROR_FILE_NOT_FOUND,
         L"C:\\ProgramData\\ORV PDF", 2},
        {"a share's folders", L"\\\\server\\share\\jobs\\ann", L"\\\\server\\share\\jobs", {},
         ERROR_REPARSE_TAG_MISMATCH, L"\\\\server\\share\\jobs", 1},
        {"no full path", L"jobs\\ann", L"", {}, ERROR_BAD_PATHNAME, L"jobs\\ann", 0},
    };
    for (const Case& c : cases) {
        g_asked.clear();
        g_planted = c.planted;
        g_missing = c.missing;
        std::wstring where;
        EXPECT_EQ(c.expected, orvmon::CheckNoLinks(c.path, where, StandInCheck)) << c.situation;
        EXPECT_EQ(c.where, where) << c.situation;
        EXPECT_EQ(c.asked, g_asked.size()) << c.situation;
    }
    // From the top down, each level once.
    g_asked.clear();
    g_planted.clear();
    g_missing.clear();
    std::wstring where;
    orvmon::CheckNoLinks(path, where, StandInCheck);
    EXPECT_EQ((std::vector<std::wstring>{L"C:\\ProgramData", L"C:\\ProgramData\\ORV PDF",
                                         L"C:\\ProgramData\\ORV PDF\\Unattended jobs", path}),
              g_asked);
}

TEST(MonitorFolders, OnlyTheSystemTheAdministratorsOrSetUpsOwnAccountMayOwnAFolderWeUse) {
    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    ASSERT_TRUE(::GetTokenInformation(token, TokenUser, user.data(), size, &size));
    ::CloseHandle(token);
    wchar_t* own = nullptr;
    ASSERT_TRUE(::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &own));
    const std::wstring ownSid = own;
    ::LocalFree(own);

    struct {
        std::wstring sid;
        bool trusted;
    } cases[] = {
        {L"S-1-5-18", true},       // LocalSystem
        {L"S-1-5-32-544", true},   // the administrators
        {ownSid, true},            // set-up's own account
        {L"S-1-5-32-545", false},  // the users
        {L"S-1-5-11", false},      // authenticated users
        {L"S-1-5-21-1004336348-1177238915-682003330-1001", false},  // another user
    };
    for (const auto& c : cases) {
        PSID sid = nullptr;
        ASSERT_TRUE(::ConvertStringSidToSidW(c.sid.c_str(), &sid)) << fw::Narrow(c.sid);
        EXPECT_EQ(c.trusted, orvmon::IsTrustedAccount(sid)) << fw::Narrow(c.sid);
        ::LocalFree(sid);
    }
    EXPECT_FALSE(orvmon::IsTrustedAccount(nullptr));
}

TEST(MonitorFolders, AMissingFolderIsMadeAndAnExistingOneKept) {
    const std::wstring root = Wide(ts::MakeEmptyDir("made"));
    const std::wstring folder = root + L"\\Spool";
    std::wstring where;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              orvmon::EnsureProtectedFolder(folder, orvmon::ProtectedFolderSddl(), where))
        << fw::Narrow(where);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(folder.c_str()));
    ts::WriteFileBytes(fw::Narrow(folder) + "\\kept.tmp", "x");
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
              orvmon::EnsureProtectedFolder(folder, orvmon::ProtectedFolderSddl(), where));
    EXPECT_TRUE(ts::FileExists(fw::Narrow(folder) + "\\kept.tmp"));
    // No parent: nothing is made on the way.
    EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS),
              orvmon::EnsureProtectedFolder(root + L"\\no\\such", orvmon::ProtectedFolderSddl(), where));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((root + L"\\no").c_str()));
}

TEST(MonitorFolders, APlantedLinkIsRefusedAtEveryLevel) {
    const std::string root = ts::MakeEmptyDir("planted");
    const std::string elsewhere = root + "\\elsewhere";
    const std::string data = root + "\\ORV PDF";
    ASSERT_TRUE(::CreateDirectoryW(Wide(elsewhere).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(Wide(data).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(Wide(data + "\\Unattended jobs").c_str(), nullptr));
    // A user's own folder, made before the monitor made it, leading to
    // where the user wants the PDFs written.
    const std::string user = data + "\\Unattended jobs\\ann (S-1-5-21-9)";
    ASSERT_TRUE(ts::PlantUnixLink(elsewhere, user));
    std::wstring where;
    EXPECT_EQ(static_cast<DWORD>(ERROR_REPARSE_TAG_MISMATCH), orvmon::CheckNoLinks(Wide(user), where));
    EXPECT_EQ(Wide(user), where);
    EXPECT_EQ(static_cast<DWORD>(ERROR_REPARSE_TAG_MISMATCH),
              orvmon::EnsureProtectedFolder(Wide(user + "\\2026"), orvmon::ProtectedFolderSddl(), where));
    EXPECT_EQ(Wide(user), where);
    EXPECT_TRUE(ts::ListFiles(elsewhere).empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(Wide(elsewhere + "\\2026").c_str()))
        << "nothing was made where the link leads";

    // A link higher up: the data folder itself.
    const std::string plantedData = root + "\\ORV PDF 2";
    ASSERT_TRUE(ts::PlantUnixLink(data, plantedData));
    EXPECT_EQ(static_cast<DWORD>(ERROR_REPARSE_TAG_MISMATCH),
              orvmon::CheckNoLinks(Wide(plantedData + "\\Unattended jobs"), where));
    EXPECT_EQ(Wide(plantedData), where);
    // The real folders still pass.
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), orvmon::CheckNoLinks(Wide(data + "\\Unattended jobs"), where));
}

}  // namespace
