// Where setting.ini and orvpdf.log go: for a portable copy beside the
// executable when its folder can be written, else in the user's folders;
// for an installed copy setting.ini always in the user's. Windows refuses a
// standard user a file under Program Files; Wine lets every user write
// everywhere (and the tests run as root), so the refusal comes through the
// seam ORVPDF_TEST_UNWRITABLE_FOLDER; only Windows shows the real one.
#include "framework/Text.h"
#include "job/silent/JobLog.h"
#include "settings/Ini.h"
#include "settings/SettingsLocation.h"

#include "TestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace ts = testing_support;

namespace {

void SetEnvironment(const char* name, const std::string& utf8) {
    ::SetEnvironmentVariableW(fw::Widen(name).c_str(), fw::Widen(utf8).c_str());
}

TEST(SettingsLocation, ChoiceOfFolder) {
    const CopyKind portable = CopyKind::kPortable;
    const CopyKind installed = CopyKind::kInstalled;
    struct Case {
        CopyKind kind;
        bool writable;
        const char* user;
        const char* expected;
    } cases[] = {
        {portable, true, "C:\\Users\\ann\\AppData\\Roaming", "C:\\Program Files\\ORV PDF"},
        {portable, false, "C:\\Users\\ann\\AppData\\Roaming", "C:\\Users\\ann\\AppData\\Roaming\\ORV PDF"},
        {portable, false, "D:\\", "D:\\ORV PDF"},
        {portable, false, "", "C:\\Program Files\\ORV PDF"},
        // Writable or not (Wine, an administrator), the user's own folder.
        {installed, true, "C:\\Users\\ann\\AppData\\Roaming", "C:\\Users\\ann\\AppData\\Roaming\\ORV PDF"},
        {installed, false, "C:\\Users\\ann\\AppData\\Roaming", "C:\\Users\\ann\\AppData\\Roaming\\ORV PDF"},
        {installed, true, "", "C:\\Program Files\\ORV PDF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ChooseDataFolder("C:\\Program Files\\ORV PDF", c.kind, c.writable, c.user))
            << (c.kind == installed ? "installed " : "portable ") << c.writable << " " << c.user;
    }
}

class SettingsLocationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = ts::MakeEmptyDir("exe folder");
        roaming_ = ts::MakeEmptyDir("roaming");
        local_ = ts::MakeEmptyDir("local");
        ::SetEnvironmentVariableA("APPDATA", roaming_.c_str());
        ::SetEnvironmentVariableA("LOCALAPPDATA", local_.c_str());
    }
    void TearDown() override { ::SetEnvironmentVariableA("ORVPDF_TEST_UNWRITABLE_FOLDER", nullptr); }

    std::string exe_, roaming_, local_;
};

TEST_F(SettingsLocationFiles, WritableFolderKeepsEverythingBesideTheExecutable) {
    EXPECT_TRUE(FolderAcceptsNewFiles(exe_));
    EXPECT_EQ(exe_, SettingsFolderFor(exe_, CopyKind::kPortable));
    EXPECT_EQ(exe_, LogFolderFor(exe_));
    ASSERT_TRUE(AppendJobLog(exe_, "C:\\out\\a.pdf", "ok"));
    EXPECT_EQ(std::vector<std::string>{"orvpdf.log"}, ts::ListFiles(exe_)) << "the probe file is gone";
    EXPECT_TRUE(ts::ListFiles(roaming_).empty());
    EXPECT_TRUE(ts::ListFiles(local_).empty());
    EXPECT_FALSE(FolderAcceptsNewFiles(exe_ + "\\missing"));
}

TEST_F(SettingsLocationFiles, UnwritableFolderUsesTheUsersFoldersSeededOnce) {
    const std::string shipped = "[option]\r\npost action=do nothing\r\n";
    ts::WriteFileBytes(exe_ + "\\setting.ini", shipped);
    ::SetEnvironmentVariableA("ORVPDF_TEST_UNWRITABLE_FOLDER", exe_.c_str());

    const std::string mine = roaming_ + "\\ORV PDF";
    EXPECT_EQ(mine, SettingsFolderFor(exe_, CopyKind::kPortable));
    EXPECT_EQ(shipped, ts::ReadFileBytes(mine + "\\setting.ini"));

    // The user's own file is never replaced by the shipped one.
    ts::WriteFileBytes(mine + "\\setting.ini", "[option]\r\npost action=open\r\n");
    EXPECT_EQ(mine, SettingsFolderFor(exe_, CopyKind::kPortable));
    EXPECT_EQ("[option]\r\npost action=open\r\n", ts::ReadFileBytes(mine + "\\setting.ini"));

    EXPECT_EQ(local_ + "\\ORV PDF", LogFolderFor(exe_));
    ASSERT_TRUE(AppendJobLog(exe_, "C:\\out\\a.pdf", "ok"));
    EXPECT_NE(std::string::npos, ts::ReadFileBytes(local_ + "\\ORV PDF\\orvpdf.log").find("C:\\out\\a.pdf\tok"));
    EXPECT_EQ(std::vector<std::string>{"setting.ini"}, ts::ListFiles(exe_));
}

// An installed copy under Wine, where its folder can be written: the
// settings still go to the user's folder, seeded from the shipped file and
// never written back beside the executable; the log keeps the rule of
// writability, so it stays beside the executable.
TEST_F(SettingsLocationFiles, InstalledCopyKeepsSettingsInTheUsersFolderThoughItsOwnIsWritable) {
    const std::string shipped = "[option]\r\npost action=do nothing\r\n";
    ts::WriteFileBytes(exe_ + "\\setting.ini", shipped);
    ASSERT_TRUE(FolderAcceptsNewFiles(exe_));

    const std::string mine = roaming_ + "\\ORV PDF";
    EXPECT_EQ(mine, SettingsFolderFor(exe_, CopyKind::kInstalled));
    EXPECT_EQ(shipped, ts::ReadFileBytes(mine + "\\setting.ini"));
    ts::WriteFileBytes(mine + "\\setting.ini", "[option]\r\npost action=open\r\n");
    EXPECT_EQ(mine, SettingsFolderFor(exe_, CopyKind::kInstalled));
    EXPECT_EQ("[option]\r\npost action=open\r\n", ts::ReadFileBytes(mine + "\\setting.ini"));
    EXPECT_EQ(shipped, ts::ReadFileBytes(exe_ + "\\setting.ini"));

    EXPECT_EQ(exe_, LogFolderFor(exe_));
    EXPECT_TRUE(ts::ListFiles(local_).empty());
}

// The same choices with every folder named outside the ANSI code page: each
// is reached through its own name, none through a look-alike.
TEST_F(SettingsLocationFiles, FoldersNamedInAnyScript) {
    const std::string exe = ts::MakeEmptyDir("プログラム \xF0\x9F\x98\x80");
    const std::string roaming = ts::MakeEmptyDir("Περιαγωγή");
    const std::string local = ts::MakeEmptyDir("ローカル");
    SetEnvironment("APPDATA", roaming);
    SetEnvironment("LOCALAPPDATA", local);

    EXPECT_TRUE(FolderAcceptsNewFiles(exe));
    EXPECT_TRUE(ts::ListFiles(exe).empty()) << "the probe file is gone";
    EXPECT_EQ(exe, SettingsFolderFor(exe, CopyKind::kPortable));

    const std::string shipped = "[option]\r\npost action=open folder\r\n";
    ts::WriteFileBytes(exe + "\\setting.ini", shipped);
    SetEnvironment("ORVPDF_TEST_UNWRITABLE_FOLDER", exe);
    EXPECT_FALSE(FolderAcceptsNewFiles(exe));
    EXPECT_EQ(roaming + "\\ORV PDF", SettingsFolderFor(exe, CopyKind::kPortable));
    EXPECT_EQ(shipped, ts::ReadFileBytes(roaming + "\\ORV PDF\\setting.ini"));
    EXPECT_EQ(local + "\\ORV PDF", LogFolderFor(exe));
    EXPECT_TRUE(ts::FileExists(local + "\\ORV PDF")) << "the log's folder is made";
}

// A copy of a program in a folder named in several scripts finds that
// folder and keeps its settings there, under that very name.
TEST(ExecutableFolder, IsFoundWhateverTheFolderIsNamed) {
    const std::string folder = ts::MakeEmptyDir("実行 Ελλάδα \xF0\x9F\x98\x80");
    const std::string probe = folder + "\\settings_folder_probe.exe";
    const std::string built = ts::BinaryDir() + "\\tests\\unit\\settings_folder_probe.exe";
    ASSERT_TRUE(::CopyFileW(fw::Widen(built).c_str(), fw::Widen(probe).c_str(), FALSE));

    const ts::ProcessResult result = ts::RunProcess("\"" + probe + "\"");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(0u, result.exitCode) << result.output;

    CIni ini;
    ini.SetPath(folder + "\\setting.ini");
    EXPECT_EQ(folder, ini.GetString("probe", "folder"));
}

}  // namespace
