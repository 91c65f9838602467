// Profiles on disk: which names a profile may have, the files that new,
// rename and delete leave, that a change to one profile never touches
// setting.ini (the profile "Default", which an older copy still reads),
// the remembered choice, and the profile a command line picks.
#include "framework/Text.h"
#include "settings/DefaultDir.h"
#include "settings/Ini.h"
#include "settings/ProfileCounter.h"
#include "settings/ProfileFolder.h"
#include "settings/ProfileStore.h"
#include "settings/RunProfile.h"
#include "settings/Singleton.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ts = testing_support;

namespace {

// Used throughout as a name outside ASCII, so that validation, file names, renames and the counter
// all see a multi-byte UTF-8 name.
const std::string kGreek = "\xCE\x91\xCF\x81\xCF\x87\xCE\xB5\xCE\xAF\xCE\xBF";  // "Archive" in Greek
const std::string kEmoji = "\xF0\x9F\x93\x81";                                  // U+1F4C1, beyond the BMP

// Joins `times` copies of `text`; zero copies give an empty string.
std::string Repeated(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

// A name is usable exactly when ProfileNameProblem returns an empty note. Any non-empty note is a
// refusal. "COM10" passes because only the numbered device names checked here (COM1, LPT9) are
// reserved.
TEST(ProfileName, UsableAndRefusedNames) {
    const struct {
        std::string name;
        bool usable;
    } cases[] = {
        {"Archive", true},
        {"Mail 2", true},
        {"Version 2.5", true},
        {kGreek, true},
        {Repeated(kEmoji, kMaxProfileNameCharacters), true},  // characters, not bytes or units
        {Repeated(kEmoji, kMaxProfileNameCharacters + 1), false},
        {"", false},
        {"Default", false},
        {"DEFAULT", false},
        {"a/b", false},
        {"a\\b", false},
        {"..\\setting", false},
        {"a:b", false},
        {"a*", false},
        {"a?", false},
        {"a|b", false},
        {"\"a\"", false},
        {"<a>", false},
        {"a\tb", false},
        {"CON", false},
        {"nul.txt", false},
        {"com1", false},
        {"LPT9", false},
        {"COM10", true},
        {" Archive", false},
        {"Archive ", false},
        {"Archive.", false},
        {"..", false},
        {"\xC3\x28", false},  // not UTF-8
    };
    // The name is streamed with each failure so that the failing row can be found among the cases.
    for (const auto& c : cases) {
        EXPECT_EQ(ProfileNameProblem(c.name).empty(), c.usable) << c.name;
    }
    // Beyond refusing the name, the note must quote the offending character, here "/".
    EXPECT_NE(ProfileNameProblem("a/b").find("/"), std::string::npos) << "the note names what is wrong";
}

// Each test gets a new empty folder. The process-wide singleton is pointed at it, so WriteSetting
// and Ini() work on this test's files and not on those another test left behind.
class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ts::MakeEmptyDir("profiles");
        CSingleton::GetInstance().SetFolder(folder_);
    }
    // setting.ini is the file of the profile "Default".
    std::string SettingIni() const { return folder_ + "\\setting.ini"; }
    // Every other profile lives in the "profiles" subfolder as <name>.ini, so ProfileIni("Mail")
    // is <folder>\profiles\Mail.ini.
    std::string ProfileIni(const std::string& name) const { return folder_ + "\\profiles\\" + name + ".ini"; }

    std::string folder_;
};

TEST_F(ProfileFiles, NewRenameDeleteAndTheListTheyLeave) {
    // What an older copy of the program wrote: ANSI, its own line ends.
    const std::string older = "[option]\r\npost action=open\r\n[Description]\r\nAuthor=Jo\r\n";
    // Only setting.ini exists, so the list holds just "Default". Default is listed even when no
    // file backs it.
    ts::WriteFileBytes(SettingIni(), older);
    EXPECT_EQ(ListProfiles(folder_), std::vector<std::string>{"Default"});

    // An empty return means success. A non-empty one is the error note.
    EXPECT_EQ(CreateProfile(folder_, "Default", "Mail"), "");
    // The copy keeps the bytes as they are, CRLF line ends included, with no re-encoding.
    EXPECT_EQ(ts::ReadFileBytes(ProfileIni("Mail")), older) << "a new profile is a copy of the one shown";
    EXPECT_EQ(CreateProfile(folder_, "Mail", kGreek), "");
    EXPECT_EQ(ts::ReadFileBytes(ProfileIni(kGreek)), older);
    EXPECT_EQ(CreateProfile(folder_, "Default", "archive"), "");
    // Default comes first. The rest follow in order without letter case ("archive" before "Mail"),
    // and the Greek name comes last.
    EXPECT_EQ(ListProfiles(folder_), (std::vector<std::string>{"Default", "archive", "Mail", kGreek}));

    EXPECT_NE(CreateProfile(folder_, "Default", "MAIL"), "") << "names compare without letter case";
    // "Default" is reserved and cannot be created.
    EXPECT_NE(CreateProfile(folder_, "Default", "Default"), "");
    // A name that ProfileNameProblem refuses is refused here too.
    EXPECT_NE(CreateProfile(folder_, "Default", "a/b"), "");
    // FindProfile matches any letter case and returns the spelling on disk, or empty when nothing
    // matches.
    EXPECT_EQ(FindProfile(folder_, "mail"), "Mail");
    EXPECT_EQ(FindProfile(folder_, "default"), "Default");
    EXPECT_EQ(FindProfile(folder_, "Nope"), "");

    EXPECT_EQ(RenameProfile(folder_, "archive", "Archive"), "") << "a change of letter case alone";
    EXPECT_EQ(FindProfile(folder_, "ARCHIVE"), "Archive");
    // The refused rename must leave the existing Mail.ini in place, as the next line checks.
    EXPECT_NE(RenameProfile(folder_, "Archive", "Mail"), "") << "never onto another profile";
    EXPECT_TRUE(ts::FileExists(ProfileIni("Mail")));
    // Default can never be renamed, and a profile that does not exist cannot be renamed either.
    EXPECT_NE(RenameProfile(folder_, "Default", "Old"), "");
    EXPECT_NE(RenameProfile(folder_, "Nope", "Other"), "");
    // A rename moves the file. The old name's file is gone and its content arrives unchanged under
    // the new name.
    EXPECT_EQ(RenameProfile(folder_, kGreek, "Archive 2"), "");
    EXPECT_FALSE(ts::FileExists(ProfileIni(kGreek)));
    EXPECT_EQ(ts::ReadFileBytes(ProfileIni("Archive 2")), older);

    // Default cannot be deleted. Deletion finds the profile without letter case, so "mail" removes
    // Mail.ini.
    EXPECT_NE(DeleteProfile(folder_, "Default"), "");
    EXPECT_EQ(DeleteProfile(folder_, "mail"), "");
    EXPECT_FALSE(ts::FileExists(ProfileIni("Mail")));
    EXPECT_NE(DeleteProfile(folder_, "Mail"), "") << "it is gone";
    EXPECT_EQ(ListProfiles(folder_), (std::vector<std::string>{"Default", "Archive", "Archive 2"}));
    EXPECT_EQ(ts::ReadFileBytes(SettingIni()), older) << "setting.ini untouched throughout";
}

TEST_F(ProfileFiles, ChangesToAnotherProfileLeaveSettingIniByteForByte) {
    const std::string older = "[option]\r\npost action=open\r\n[Description]\r\nAuthor=Jo\r\n";
    ts::WriteFileBytes(SettingIni(), older);
    ASSERT_EQ(CreateProfile(folder_, "Default", kGreek), "");

    // From here on, the singleton's Ini() and WriteSetting read and write the Greek profile's
    // file.
    CSingleton::GetInstance().SelectProfile(kGreek);
    WriteSetting("option", "post action", "nothing");
    WriteSetting("option", "name template", ("<Date>_" + kGreek).c_str());
    // A null value removes the key, which then reads back as an empty string.
    WriteSetting("Description", "Author", nullptr);
    EXPECT_EQ(CSingleton::GetInstance().Ini().GetString("option", "name template"), "<Date>_" + kGreek);
    EXPECT_EQ(CSingleton::GetInstance().Ini().GetString("option", "post action"), "nothing");
    EXPECT_EQ(CSingleton::GetInstance().Ini().GetString("Description", "Author"), "");
    // Three writes to another profile leave setting.ini identical, byte for byte.
    EXPECT_EQ(ts::ReadFileBytes(SettingIni()), older);

    // The older file is the profile "Default", read as it was written.
    CSingleton::GetInstance().SelectProfile("Default");
    // Switching back reads setting.ini with its original values, CRLF and all.
    EXPECT_EQ(CSingleton::GetInstance().Ini().GetString("option", "post action"), "open");
    EXPECT_EQ(CSingleton::GetInstance().Ini().GetString("Description", "Author"), "Jo");
}

// The counter file is per folder, and the counter follows a profile through renames. Invoices
// takes 1 and 2, the Greek name then gets 3, and a case-only rename gets 4, never starting again
// at 1.
TEST_F(ProfileFiles, ARenamedProfileCountsOnWithoutRepeating) {
    ASSERT_EQ(CreateProfile(folder_, "Default", "Invoices"), "");
    const std::string counter = CounterFilePath(folder_);
    EXPECT_EQ(TakeProfileCounter(counter, "Invoices"), std::optional<std::uint64_t>(1));
    EXPECT_EQ(TakeProfileCounter(counter, "Invoices"), std::optional<std::uint64_t>(2));
    ASSERT_EQ(RenameProfile(folder_, "Invoices", kGreek), "");
    EXPECT_EQ(TakeProfileCounter(counter, kGreek), std::optional<std::uint64_t>(3));
    ASSERT_EQ(RenameProfile(folder_, kGreek, "invoices"), "");
    EXPECT_EQ(TakeProfileCounter(counter, "invoices"), std::optional<std::uint64_t>(4));
}

TEST_F(ProfileFiles, EachProfileRemembersItsOwnFolder) {
    const std::string older = "[option]\r\npost action=open\r\n";
    ts::WriteFileBytes(SettingIni(), older);
    ASSERT_EQ(CreateProfile(folder_, "Default", "Mail"), "");
    CRegStore store;
    // This is what Default would propose. folder_ serves as the fallback when nothing is stored.
    const std::string defaults = ReadDefaultDir(store, folder_);

    // A profile with no folder of its own falls back to Default's.
    CSingleton::GetInstance().SelectProfile("Mail");
    EXPECT_EQ(ReadProfileFolder(store, folder_), defaults) << "Default's folder until it has one";
    // The argument is a chosen file path. Only its folder is kept, so "D:\Mail out\<Greek>.pdf"
    // stores "D:\Mail out".
    WriteProfileFolder(store, "D:\\Mail out\\" + kGreek + ".pdf");
    EXPECT_EQ(ReadProfileFolder(store, folder_), "D:\\Mail out");
    WriteProfileFolder(store, "D:\\x.pdf");  // a root alone is not remembered
    EXPECT_EQ(ReadProfileFolder(store, folder_), "D:\\Mail out");

    CSingleton::GetInstance().SelectProfile("Default");
    // Default's folder still comes from ReadDefaultDir, untouched by Mail's write.
    EXPECT_EQ(ReadProfileFolder(store, folder_), ReadDefaultDir(store, folder_));
    EXPECT_EQ(ts::ReadFileBytes(SettingIni()), older) << "Mail's folder is in Mail's file only";
}

// SeedProfiles copies shared profiles that the user's folder lacks. Names are compared without
// letter case, so the shared "Archive" does not replace the user's "archive".
TEST_F(ProfileFiles, SharedProfilesSeedTheUsersOwnWithoutReplacingAny) {
    const std::string shared = ts::MakeEmptyDir("profiles-shared");
    ASSERT_EQ(CreateProfile(shared, "Default", "Archive"), "");
    ASSERT_EQ(CreateProfile(shared, "Default", kGreek), "");
    // The shared Archive is given different content so that any overwrite of the user's file would
    // show.
    ts::WriteFileBytes(ProfileFilePath(shared, "Archive"), "[option]\r\npdfa=1b\r\n");
    ASSERT_EQ(CreateProfile(folder_, "Default", "archive"), "");
    ts::WriteFileBytes(ProfileFilePath(folder_, "archive"), "mine");

    SeedProfiles(shared, folder_);
    // Only the Greek profile is added, and "archive" keeps the user's spelling.
    EXPECT_EQ(ListProfiles(folder_), (std::vector<std::string>{"Default", "archive", kGreek}));
    EXPECT_EQ(ts::ReadFileBytes(ProfileFilePath(folder_, "archive")), "mine");
    SeedProfiles(folder_, folder_);  // one folder: nothing to do
    // Seeding a folder from itself leaves the count at three.
    EXPECT_EQ(ListProfiles(folder_).size(), 3u);
}

// With no setting.ini behind Default, the new profile's file is created empty.
TEST_F(ProfileFiles, EmptyProfileFromADefaultWithoutFile) {
    EXPECT_EQ(CreateProfile(folder_, "Default", "Fresh"), "");
    EXPECT_EQ(ts::ReadFileBytes(ProfileIni("Fresh")), "");
    EXPECT_FALSE(ts::FileExists(SettingIni())) << "no setting.ini is made for it";
}

TEST_F(ProfileFiles, TheLastChosenProfileFollowsRenameAndDelete) {
    // With nothing remembered, the choice reads as "Default".
    EXPECT_EQ(LastChosenProfile(folder_), "Default");
    ASSERT_EQ(CreateProfile(folder_, "Default", kGreek), "");
    RememberChosenProfile(folder_, kGreek);
    EXPECT_EQ(LastChosenProfile(folder_), kGreek);
    ASSERT_EQ(RenameProfile(folder_, kGreek, "Archive"), "");
    // A rename carries the remembered choice to the new name.
    EXPECT_EQ(LastChosenProfile(folder_), "Archive");
    ASSERT_EQ(DeleteProfile(folder_, "Archive"), "");
    EXPECT_EQ(LastChosenProfile(folder_), "Default") << "a deleted profile is not shown again";
    RememberChosenProfile(folder_, "Default");
    EXPECT_EQ(LastChosenProfile(folder_), "Default");
    // Storing the choice adds nothing that ListProfiles takes for a profile.
    EXPECT_EQ(ListProfiles(folder_), std::vector<std::string>{"Default"}) << "the remembered choice is no profile";
}

// The remembered choice (Greek) applies when no profile switch is given. The switch is matched
// without letter case and takes its name as the next argument or after "=". The name is returned
// in its stored spelling. An unknown, invalid or missing name falls back to Default, with `named`
// still true and an error set.
TEST_F(ProfileFiles, TheCommandLinePicksTheRunsProfile) {
    ASSERT_EQ(CreateProfile(folder_, "Default", "Archive"), "");
    ASSERT_EQ(CreateProfile(folder_, "Default", kGreek), "");
    RememberChosenProfile(folder_, kGreek);
    const struct {
        std::vector<std::string> arguments;
        std::string profile;
        bool named;
        bool error;
    } cases[] = {
        {{"orvpdf.exe"}, kGreek, false, false},
        {{"orvpdf.exe", "/silent"}, kGreek, false, false},
        {{"orvpdf.exe", "/profile", "Archive"}, "Archive", true, false},
        {{"orvpdf.exe", "/silent", "/PROFILE", "archive", "-sOutputFile=x.pdf"}, "Archive", true, false},
        {{"orvpdf.exe", "/profile=" + kGreek}, kGreek, true, false},
        {{"orvpdf.exe", "/profile", "Default"}, "Default", true, false},
        {{"orvpdf.exe", "/profile", "Nope"}, "Default", true, true},
        {{"orvpdf.exe", "/profile", "..\\setting"}, "Default", true, true},
        {{"orvpdf.exe", "/profile"}, "Default", true, true},
        {{"orvpdf.exe", "/profile="}, "Default", true, true},
        {{"/profile", "Archive"}, kGreek, false, false},  // the program's own path is no switch
    };
    for (const auto& c : cases) {
        const RunProfileChoice choice = ChooseRunProfile(c.arguments, folder_);
        // Each failure is labelled with the second argument, or with the first when it stands
        // alone.
        const std::string shown = c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0];
        EXPECT_EQ(choice.profile, c.profile) << shown;
        EXPECT_EQ(choice.named, c.named) << shown;
        EXPECT_EQ(!choice.error.empty(), c.error) << shown;
    }
    // The error text quotes the name that was not found.
    EXPECT_NE(ChooseRunProfile({"orvpdf.exe", "/profile", "Nope"}, folder_).error.find("Nope"), std::string::npos);
}

}  // namespace
