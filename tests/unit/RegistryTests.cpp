// The registry accessor and the remembered output folder, on the real
// registry of the test's Wine prefix.
#include "RegistryLock.h"
#include "TestSupport.h"
#include "framework/Handles.h"
#include "settings/DefaultDir.h"
#include "settings/RegStore.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::LockRegistryKey;
using testing_support::UnlockAndDeleteRegistryKey;

const char kScratchKey[] = "Software\\ORV PDF Tests\\Scratch";

// Stores raw bytes of the given type, so that values the accessor would
// never write itself (no terminator, other types) can be read back.
void StoreRaw(HKEY root, const char* path, const char* name, DWORD type, const void* data,
              DWORD size) {
    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                               &opened, nullptr));
    fw::RegKey key(opened);
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegSetValueExA(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size));
}

// The text of a REG_SZ value, or "<none>" when the key or value is missing.
std::string StoredText(HKEY root, const char* path, const char* name) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(root, path, 0, KEY_READ, &opened) != ERROR_SUCCESS) return "<none>";
    fw::RegKey key(opened);
    char data[512] = {};
    DWORD size = sizeof data - 1;
    if (::RegQueryValueExA(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(data),
                           &size) != ERROR_SUCCESS) {
        return "<none>";
    }
    return data;
}

TEST(RegistryDataText, StopsAtTheTerminatorOrTheReportedSize) {
    struct Case {
        const char* data;
        DWORD size;
        std::string expected;
    };
    // The buffers carry no terminator within `size` unless the case says so.
    const char unterminated[] = {'D', ':', '\\', 'P', 'D', 'F', 'x', 'y', 'z'};
    const Case cases[] = {
        {"D:\\PDF\0junk", 11, "D:\\PDF"},
        {unterminated, 6, "D:\\PDF"},
        {unterminated, 9, "D:\\PDFxyz"},
        {unterminated, 0, ""},
        {"\0abc", 4, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, RegistryDataText(c.data, c.size)) << c.expected;
    }
}

class RegStoreTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UnlockAndDeleteRegistryKey(HKEY_CURRENT_USER, kScratchKey));
        ASSERT_TRUE(store_.Open(kScratchKey, true));
    }
    void TearDown() override { UnlockAndDeleteRegistryKey(HKEY_CURRENT_USER, kScratchKey); }

    CRegStore store_;  // root HKEY_CURRENT_USER after construction
};

TEST_F(RegStoreTest, ReadsStringValuesAndFallsBackForEverythingElse) {
    const std::string longest(CRegStore::kMaxValueBytes - 1, 'a');
    const std::string tooLong(CRegStore::kMaxValueBytes, 'b');
    const DWORD number = 7;
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "plain", REG_SZ, "C:\\Out", 7);
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "unterminated", REG_SZ, "C:\\Out", 6);
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "longest", REG_SZ, longest.c_str(),
             static_cast<DWORD>(longest.size() + 1));
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "too long", REG_SZ, tooLong.c_str(),
             static_cast<DWORD>(tooLong.size() + 1));
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "number", REG_DWORD, &number, sizeof number);

    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"plain", "C:\\Out"},    {"unterminated", "C:\\Out"}, {"longest", longest},
        {"too long", "default"}, {"number", "default"},       {"missing", "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, store_.ReadString(c.name, "default")) << c.name;
    }
    EXPECT_EQ(REG_SZ, store_.GetValueType("plain"));
    EXPECT_EQ(0u, store_.GetValueType("missing"));
}

TEST_F(RegStoreTest, ExpandableStringsAreExpanded) {
    ::SetEnvironmentVariableA("ORV_TEST_HOME", "C:\\users\\tester");
    const char stored[] = "%ORV_TEST_HOME%\\Documents";
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "DefaultDir", REG_EXPAND_SZ, stored, sizeof stored);
    EXPECT_EQ("C:\\users\\tester\\Documents", store_.ReadString("DefaultDir", "default"));
}

TEST_F(RegStoreTest, WritesUpToTheLongestValueItCanReadBack) {
    const std::string longest(CRegStore::kMaxValueBytes - 1, 'c');
    EXPECT_TRUE(store_.WriteString("value", longest));
    EXPECT_EQ(longest, store_.ReadString("value", "default"));
    EXPECT_FALSE(store_.WriteString("value", longest + "c"));
    EXPECT_EQ(longest, store_.ReadString("value", "default")) << "a refused text changes nothing";
}

TEST_F(RegStoreTest, FailedOpenKeepsTheCurrentKey) {
    LockRegistryKey(HKEY_CURRENT_USER, "Software\\ORV PDF Tests\\Locked");
    EXPECT_FALSE(store_.Open("Software\\ORV PDF Tests\\Locked", false));
    EXPECT_EQ(ERROR_ACCESS_DENIED, store_.LastError());
    EXPECT_EQ(kScratchKey, store_.Path());
    EXPECT_TRUE(UnlockAndDeleteRegistryKey(HKEY_CURRENT_USER, "Software\\ORV PDF Tests\\Locked"));

    EXPECT_TRUE(store_.Open("", false));
    EXPECT_EQ("", store_.Path());
}

// The remembered folder: what "Browse" writes is what the next start reads,
// machine-wide where the key opens and per user where it does not.
class DefaultDirTest : public testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        ASSERT_TRUE(UnlockAndDeleteRegistryKey(HKEY_LOCAL_MACHINE, kDefaultDirKey));
        ASSERT_TRUE(UnlockAndDeleteRegistryKey(HKEY_CURRENT_USER, kDefaultDirKey));
    }
    static std::string Machine() {
        return StoredText(HKEY_LOCAL_MACHINE, kDefaultDirKey, kDefaultDirValue);
    }
    static std::string User() {
        return StoredText(HKEY_CURRENT_USER, kDefaultDirKey, kDefaultDirValue);
    }
    // One "Browse": read, then store the folder of the chosen path.
    static std::string Browse(const std::string& chosenPath) {
        CRegStore store;
        std::string proposed = ReadDefaultDir(store, "C:\\Program");
        WriteDefaultDir(store, chosenPath);
        return proposed;
    }
    static std::string NextStart() {
        CRegStore store;
        return ReadDefaultDir(store, "C:\\Program");
    }
};

TEST_F(DefaultDirTest, MachineKeyIsCreatedAndTheChosenFolderProposedNextTime) {
    EXPECT_EQ("C:\\Program", NextStart());
    EXPECT_EQ("<none>", Machine()) << "the key is created empty";
    HKEY opened = nullptr;
    EXPECT_EQ(ERROR_SUCCESS,
              ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDefaultDirKey, 0, KEY_READ, &opened));
    fw::RegKey created(opened);

    EXPECT_EQ("C:\\Program", Browse("D:\\PDF\\Invoice 12.pdf"));
    EXPECT_EQ("D:\\PDF", Machine());
    EXPECT_EQ("<none>", User());
    EXPECT_EQ("D:\\PDF", NextStart());
    EXPECT_EQ("D:\\PDF", Browse("\\\\server\\share\\x.pdf"));
    EXPECT_EQ("\\\\server\\share", NextStart());
}

TEST_F(DefaultDirTest, UserKeyServesWhereTheMachineKeyCannotBeOpened) {
    ASSERT_TRUE(LockRegistryKey(HKEY_LOCAL_MACHINE, kDefaultDirKey));
    EXPECT_EQ("C:\\Program", NextStart()) << "never a lone backslash";
    EXPECT_EQ("C:\\Program", Browse("E:\\Scans\\a.pdf"));
    EXPECT_EQ("E:\\Scans", User());
    EXPECT_EQ("E:\\Scans", NextStart());
    ASSERT_TRUE(UnlockAndDeleteRegistryKey(HKEY_LOCAL_MACHINE, kDefaultDirKey));
    EXPECT_EQ("<none>", Machine());
}

TEST_F(DefaultDirTest, NeitherKeyOpensTheExecutablesFolderIsProposedAndNothingStored) {
    ASSERT_TRUE(LockRegistryKey(HKEY_LOCAL_MACHINE, kDefaultDirKey));
    ASSERT_TRUE(LockRegistryKey(HKEY_CURRENT_USER, kDefaultDirKey));
    EXPECT_EQ("C:\\Program", Browse("E:\\Scans\\a.pdf"));
    EXPECT_EQ("C:\\Program", NextStart());
    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &opened));
    fw::RegKey userRoot(opened);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              ::RegQueryValueExA(userRoot.Get(), kDefaultDirValue, nullptr, nullptr, nullptr,
                                 nullptr))
        << "nothing is written on the root itself";
}

TEST_F(DefaultDirTest, EmptyValueProposesTheExecutablesFolder) {
    // Otherwise the "Save as:" field would start with a lone backslash.
    StoreRaw(HKEY_LOCAL_MACHINE, kDefaultDirKey, kDefaultDirValue, REG_SZ, "", 1);
    EXPECT_EQ("C:\\Program", NextStart());
}

TEST_F(DefaultDirTest, TooLongAFolderIsNotStored) {
    const std::string longFolder = "C:\\" + std::string(CRegStore::kMaxValueBytes, 'd');
    Browse("D:\\PDF\\a.pdf");
    Browse(longFolder + "\\a.pdf");
    EXPECT_EQ("D:\\PDF", NextStart());
}

}  // namespace
