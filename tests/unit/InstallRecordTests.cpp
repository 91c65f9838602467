// Which copy is the installed one: the installer's record of its folder
// against the running executable's folder, and what an installed copy
// proposes while no folder is remembered. The record is written into the
// test prefix's registry here as the installer writes it. This build is
// 64-bit, so the native view is the only one it sees; that a 32-bit copy on
// 64-bit Windows reads the 64-bit view (KEY_WOW64_64KEY) only a 32-bit
// process on such a Windows would show.
#include "RegistryLock.h"
#include "TestSupport.h"
#include "framework/Handles.h"
#include "framework/Text.h"
#include "settings/DefaultDir.h"
#include "settings/InstallRecord.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace ts = testing_support;

namespace {

TEST(InstallRecord, RecordedFolderAgainstTheExecutablesFolder) {
    struct Case {
        const char* recorded;
        const char* exe;
        bool installed;
    } cases[] = {
        {"C:\\Program Files\\ORV PDF", "C:\\Program Files\\ORV PDF", true},
        {"C:\\Program Files\\ORV PDF", "c:\\program files\\orv pdf", true},
        {"C:\\Program Files\\ORV PDF\\", "C:\\Program Files\\ORV PDF", true},
        {"C:\\Program Files\\ORV PDF", "C:\\Program Files\\ORV PDF\\\\", true},
        {"C:/Program Files/ORV PDF", "C:\\Program Files\\ORV PDF", true},
        {"C:\\Program Files\\ORV PDF", "\\\\?\\C:\\Program Files\\ORV PDF", true},
        {"\\\\server\\apps\\ORV PDF", "\\\\?\\UNC\\server\\apps\\ORV PDF", true},
        // Case beyond ASCII, as NTFS folds it.
        {"C:\\Προγράμματα\\ORV PDF", "C:\\ΠΡΟΓΡΆΜΜΑΤΑ\\orv pdf", true},
        // A copy in another folder is a portable one, however near.
        {"C:\\Program Files\\ORV PDF", "C:\\Program Files\\ORV PDF\\old", false},
        {"C:\\Program Files\\ORV PDF", "C:\\Program Files\\ORV PDF 2", false},
        {"C:\\Program Files\\ORV PDF", "C:\\Program Files", false},
        {"C:\\Program Files\\ORV PDF", "D:\\Program Files\\ORV PDF", false},
        {"", "C:\\Program Files\\ORV PDF", false},
        {"C:\\Program Files\\ORV PDF", "", false},
        {"", "", false},
        {"\\", "\\", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.installed, IsInstalledCopy(c.recorded, c.exe)) << c.recorded << " | " << c.exe;
    }
}

TEST(UnrememberedFolder, DocumentsForAnInstalledCopyOnly) {
    const char* documents = "C:\\Users\\ann\\Documents";
    const char* exe = "C:\\Program Files\\ORV PDF";
    EXPECT_EQ(documents, UnrememberedFolder(CopyKind::kInstalled, documents, exe));
    EXPECT_EQ(exe, UnrememberedFolder(CopyKind::kInstalled, "", exe)) << "no Documents folder";
    EXPECT_EQ(exe, UnrememberedFolder(CopyKind::kPortable, documents, exe));
}

// The record as the installer leaves it, in the prefix's registry.
class InstallRecordTest : public testing::Test {
protected:
    void SetUp() override { Forget(); }
    void TearDown() override { Forget(); }
    static void Forget() {
        ASSERT_TRUE(ts::UnlockAndDeleteRegistryKey(HKEY_LOCAL_MACHINE, kInstallRecordKey));
        // The publisher's key goes too when nothing else is left in it.
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\ORV");
        ASSERT_TRUE(ts::UnlockAndDeleteRegistryKey(HKEY_LOCAL_MACHINE, kDefaultDirKey));
        ASSERT_TRUE(ts::UnlockAndDeleteRegistryKey(HKEY_CURRENT_USER, kDefaultDirKey));
    }
    static void Record(DWORD type, const std::string& folder) {
        HKEY opened = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, fw::Widen(kInstallRecordKey).c_str(),
                                                   0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                                   nullptr, &opened, nullptr));
        fw::RegKey key(opened);
        const std::wstring text = fw::Widen(folder);
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key.Get(), L"", 0, type,
                                                  reinterpret_cast<const BYTE*>(text.c_str()),
                                                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
    }
    static std::string ShortName(const std::string& path) {
        wchar_t buffer[MAX_PATH] = {};  // the test's folders are far shorter; a failure gives ""
        const DWORD length = ::GetShortPathNameW(fw::Widen(path).c_str(), buffer, MAX_PATH);
        return length > 0 && length < MAX_PATH ? fw::Narrow(buffer) : std::string();
    }
};

TEST_F(InstallRecordTest, ThisFolderRecordedInAnyFormMakesAnInstalledCopy) {
    const std::string folder = ts::MakeEmptyDir("installed copy of ORV PDF");
    const std::string other = ts::MakeEmptyDir("installed copy of ORV PDF 2");
    const std::string shortName = ShortName(folder);
    ASSERT_FALSE(shortName.empty());
    ASSERT_NE(folder, shortName) << "the folder's name must have a short form of its own";
    ::SetEnvironmentVariableW(L"ORV_INSTALL_PARENT", fw::Widen(fw::FolderOf(folder)).c_str());

    EXPECT_EQ("", RecordedInstallFolder());
    EXPECT_EQ(CopyKind::kPortable, CopyKindOf(folder)) << "no record";

    struct Case {
        DWORD type;
        std::string recorded;
        CopyKind expected;
    } cases[] = {
        {REG_SZ, folder, CopyKind::kInstalled},
        {REG_SZ, shortName, CopyKind::kInstalled},
        {REG_SZ, folder + "\\", CopyKind::kInstalled},
        {REG_EXPAND_SZ, "%ORV_INSTALL_PARENT%\\installed copy of ORV PDF", CopyKind::kInstalled},
        {REG_SZ, other, CopyKind::kPortable},
        {REG_SZ, folder + "\\missing", CopyKind::kPortable},
        {REG_MULTI_SZ, folder, CopyKind::kPortable},
    };
    for (const Case& c : cases) {
        Record(c.type, c.recorded);
        EXPECT_EQ(c.expected, CopyKindOf(folder)) << c.type << " " << c.recorded;
        // The short form of the executable's folder, as a program started
        // through a short name is told its own folder.
        EXPECT_EQ(c.expected, CopyKindOf(shortName)) << c.type << " " << c.recorded;
    }
    ::SetEnvironmentVariableW(L"ORV_INSTALL_PARENT", nullptr);
}

// The whole proposal of an installed copy: the user's Documents folder while
// nothing is remembered, even with a machine-wide folder that a portable copy
// stored; the user's own choice after that, kept in their branch alone.
TEST_F(InstallRecordTest, InstalledCopyProposesDocumentsThenTheUsersOwnFolder) {
    const std::string folder = ts::MakeEmptyDir("installed copy");
    Record(REG_SZ, folder);
    CRegStore machine;
    machine.root = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(machine.Open(kDefaultDirKey, true));
    ASSERT_TRUE(machine.WriteString(kDefaultDirValue, "D:\\Shared PDFs"));

    const std::string documents = UsersDocumentsFolder();
    ASSERT_FALSE(documents.empty());
    const DWORD attributes = ::GetFileAttributesW(fw::Widen(documents).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        << documents;

    CRegStore store;
    EXPECT_EQ(documents, ReadDefaultDir(store, folder));
    WriteDefaultDir(store, "E:\\Mine\\letter.pdf");
    CRegStore user;
    user.root = HKEY_CURRENT_USER;
    ASSERT_TRUE(user.Open(kDefaultDirKey, false));
    EXPECT_EQ("E:\\Mine", user.ReadString(kDefaultDirValue, "<none>"));
    EXPECT_EQ("D:\\Shared PDFs", machine.ReadString(kDefaultDirValue, "<none>"));

    CRegStore next;
    EXPECT_EQ("E:\\Mine", ReadDefaultDir(next, folder));
    CRegStore portable;
    EXPECT_EQ("D:\\Shared PDFs", ReadDefaultDir(portable, ts::MakeEmptyDir("portable copy")))
        << "a portable copy keeps the machine-wide folder";
}

// Where the user's key cannot be opened, an installed copy proposes the
// Documents folder and remembers nothing: never the machine-wide key, which
// would hand one user's folder to every other.
TEST_F(InstallRecordTest, InstalledCopyNeverFallsBackToTheMachinesKey) {
    ASSERT_TRUE(ts::LockRegistryKey(HKEY_CURRENT_USER, kDefaultDirKey));
    CRegStore store;
    EXPECT_EQ("C:\\Users\\ann\\Documents",
              ReadRememberedFolder(store, CopyKind::kInstalled, "C:\\Users\\ann\\Documents"));
    WriteDefaultDir(store, "E:\\Mine\\letter.pdf");
    HKEY opened = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDefaultDirKey, 0, KEY_READ, &opened));
    fw::RegKey machine(opened);
}

}  // namespace
