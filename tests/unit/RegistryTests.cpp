// The registry accessor and the remembered output folder, on the real
// registry of the test's Wine prefix.
#include "RegistryLock.h"
#include "TestSupport.h"
#include "framework/Handles.h"
#include "framework/Text.h"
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

// The text (UTF-8) of a REG_SZ value as the wide call returns it, or
// "<none>" when the key or value is missing or the value is not REG_SZ.
std::string StoredText(HKEY root, const char* path, const char* name) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, fw::Widen(path).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return "<none>";
    }
    fw::RegKey key(opened);
    wchar_t data[512] = {};  // every value stored here is shorter: none is cut
    DWORD size = sizeof data - sizeof data[0];
    DWORD type = 0;
    if (::RegQueryValueExW(key.Get(), fw::Widen(name).c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return "<none>";
    }
    return fw::Narrow(data);
}

TEST(RegistryDataText, StopsAtTheTerminatorOrTheReportedSize) {
    struct Case {
        const wchar_t* data;
        DWORD size;  // in bytes
        std::string expected;
    };
    // The buffers carry no terminator within `size` unless the case says so.
    const wchar_t unterminated[] = {L'D', L':', L'\\', L'Π', L'Δ', L'F', L'x', L'y', L'z'};
    const wchar_t emoji[] = {L'a', 0xD83D, 0xDE00, L'b'};
    const Case cases[] = {
        {L"D:\\PDF\0junk", 22, "D:\\PDF"},
        {unterminated, 12, "D:\\ΠΔF"},
        {unterminated, 18, "D:\\ΠΔFxyz"},
        {unterminated, 13, "D:\\ΠΔF"},
        {unterminated, 0, ""},
        {L"\0abc", 8, ""},
        {emoji, 8, "a\xF0\x9F\x98\x80" "b"},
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
    const std::string longest(CRegStore::kMaxValueLength - 1, 'a');
    const std::string tooLong(CRegStore::kMaxValueLength, 'b');
    const DWORD number = 7;
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "plain", REG_SZ, "C:\\Out", 7);
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "unterminated", REG_SZ, "C:\\Out", 6);
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "longest", REG_SZ, longest.c_str(),
             static_cast<DWORD>(longest.size() + 1));
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "too long", REG_SZ, tooLong.c_str(),
             static_cast<DWORD>(tooLong.size() + 1));
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "number", REG_DWORD, &number, sizeof number);
    // What an older copy stored through the ANSI call, in code page 1252.
    ASSERT_EQ(1252u, ::GetACP());
    StoreRaw(HKEY_CURRENT_USER, kScratchKey, "ansi", REG_SZ, "C:\\M\xFCller", 10);

    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"plain", "C:\\Out"},    {"unterminated", "C:\\Out"}, {"longest", longest},
        {"too long", "default"}, {"number", "default"},       {"missing", "default"},
        {"ansi", "C:\\Müller"},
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

// The limit counts UTF-16 units, as the registry stores the text: a Greek
// letter is one (two bytes of UTF-8), an emoji two (four bytes).
TEST_F(RegStoreTest, WritesUpToTheLongestValueItCanReadBack) {
    const std::string smile = "\xF0\x9F\x98\x80";
    std::string greek, emoji;
    for (DWORD i = 0; i < (CRegStore::kMaxValueLength - 1) / 2; ++i) emoji += smile;
    for (DWORD i = 0; i < CRegStore::kMaxValueLength - 1; ++i) greek += "λ";
    const std::string ascii(CRegStore::kMaxValueLength - 1, 'c');
    ASSERT_EQ(CRegStore::kMaxValueLength - 1, fw::Utf16Length(emoji));
    for (const std::string& longest : {ascii, greek, emoji}) {
        EXPECT_TRUE(store_.WriteString("value", longest)) << longest;
        EXPECT_EQ(longest, store_.ReadString("value", "default"));
        EXPECT_EQ(longest, StoredText(HKEY_CURRENT_USER, kScratchKey, "value"));
        EXPECT_FALSE(store_.WriteString("value", longest + "c")) << longest;
        EXPECT_EQ(longest, store_.ReadString("value", "default"))
            << "a refused text changes nothing";
    }
    EXPECT_FALSE(store_.WriteString("value", "C:\\M\xFCller")) << "not UTF-8";
    EXPECT_EQ(emoji, store_.ReadString("value", "default"));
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

// A folder named in Greek goes in as UTF-16 and comes back the same; the
// executable's folder, proposed while nothing is stored, may be Greek too.
TEST_F(DefaultDirTest, GreekFolderIsRememberedExactly) {
    const std::string exeFolder = "C:\\Προγράμματα";
    CRegStore first;
    EXPECT_EQ(exeFolder, ReadDefaultDir(first, exeFolder));
    WriteDefaultDir(first, "D:\\Έγγραφα\\Τιμολόγια\\Μάιος.pdf");
    EXPECT_EQ("D:\\Έγγραφα\\Τιμολόγια", Machine());
    CRegStore next;
    EXPECT_EQ("D:\\Έγγραφα\\Τιμολόγια", ReadDefaultDir(next, exeFolder));
}

TEST_F(DefaultDirTest, EmptyValueProposesTheExecutablesFolder) {
    // Otherwise the "Save as:" field would start with a lone backslash.
    StoreRaw(HKEY_LOCAL_MACHINE, kDefaultDirKey, kDefaultDirValue, REG_SZ, "", 1);
    EXPECT_EQ("C:\\Program", NextStart());
}

TEST_F(DefaultDirTest, TooLongAFolderIsNotStored) {
    const std::string longFolder = "C:\\" + std::string(CRegStore::kMaxValueLength, 'd');
    Browse("D:\\PDF\\a.pdf");
    Browse(longFolder + "\\a.pdf");
    EXPECT_EQ("D:\\PDF", NextStart());
}

}  // namespace
