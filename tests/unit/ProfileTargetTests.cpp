// Where a profile saves: both templates expanded for one job with one
// counter number, the fallbacks when a profile has no template, the
// problems a template or a path can have, and the folder levels made.
#include "framework/Text.h"
#include "job/target/FolderLevels.h"
#include "job/target/ProfileTarget.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>

namespace ts = testing_support;

namespace {

// The counter lambda bumps *counterCalls and returns 6 plus the new count, so the first call gives
// 7. counterCalls must outlive the returned values.
NameValues Facts(int* counterCalls) {
    NameValues values;
    values.title = "Invoice 12";
    values.user = "ann";
    values.profile = "Archive";
    values.time = {2026, 3, 7, 9, 5, 2};
    values.nextCounter = [counterCalls]() -> std::optional<std::uint64_t> {
        ++*counterCalls;
        return 6 + *counterCalls;
    };
    return values;
}

// Builds `count` levels joined by backslashes. Level i repeats the letter 'a'+i `length` times, so
// Levels(2, 3) is "aaa\bbb".
std::string Levels(int count, size_t length) {
    std::string path;
    for (int i = 0; i < count; ++i) path += (i ? "\\" : "") + std::string(length, static_cast<char>('a' + i));
    return path;
}

// Options are {autoSave, folder template, name template}. "E:\kept" is used when the folder
// template is empty, and the title when the name template is empty. In the first case, <Counter:3>
// with 7 gives "007". The last case has 3 + 4*70 + 3 = 286 characters before the file name.
TEST(ProfileTarget, TemplatesFallbacksAndProblems) {
    const struct {
        SavingOptions options;
        std::string path;        // empty: an error is expected
        std::string errorPart;   // a part of the error's text
        int counterCalls;
    } cases[] = {
        {{true, "C:\\Archive\\<User>\\", "<DateTime:yyyy-MM-dd>_<Title>_<Counter:3>"},
         "C:\\Archive\\ann\\2026-03-07_Invoice 12_007.pdf", "", 1},
        // One number for folder and name.
        {{true, "D:\\<Counter:2>", "n<Counter>"}, "D:\\07\\n7.pdf", "", 1},
        {{false, "", ""}, "E:\\kept\\Invoice 12.pdf", "", 0},
        {{false, "", "<Profile> <Date>"}, "E:\\kept\\Archive 2026-03-07.pdf", "", 0},
        {{false, "C:\\", ""}, "C:\\Invoice 12.pdf", "", 0},
        {{false, "C:\\x", "<Foo>"}, "", "<Foo>", 0},
        {{false, "relative\\<User>", ""}, "", "drive", 0},
        {{false, "C:\\a\\..\\b", ""}, "", "\"..\"", 0},
        {{false, "", "<Title"}, "", "closing", 0},
        {{false, "", "<Counter:0>"}, "", "<Counter:0>", 0},
        // Each level is bound on its own; four of them overrun the path.
        {{false, "C:\\" + Levels(4, 70), ""}, "", "longer than a path", 0},
    };
    for (const auto& c : cases) {
        // The count starts at zero for each case, so a case that uses no counter must show 0
        // calls.
        int calls = 0;
        const ProfileTarget target = ExpandProfileTarget(c.options, "E:\\kept", Facts(&calls));
        const std::string shown = c.options.folderTemplate + " | " + c.options.nameTemplate;
        EXPECT_EQ(target.path, c.path) << shown;
        if (c.path.empty()) {
            EXPECT_NE(target.error.find(c.errorPart), std::string::npos) << shown << ": " << target.error;
        } else {
            EXPECT_EQ(target.error, "") << shown;
        }
        // The counter is drawn once when any template uses it, even twice over, and never
        // otherwise.
        EXPECT_EQ(calls, c.counterCalls) << shown;
    }
}

// When the counter yields no number, the result is an error that names Counter, with no path.
TEST(ProfileTarget, NoCounterNumberIsAnErrorNotAName) {
    NameValues values;
    values.title = "x";
    values.nextCounter = []() -> std::optional<std::uint64_t> { return std::nullopt; };
    const ProfileTarget target = ExpandProfileTarget({true, "", "<Title> <Counter>"}, "C:\\out", values);
    EXPECT_EQ(target.path, "");
    EXPECT_NE(target.error.find("Counter"), std::string::npos);
}

TEST(ProfileTarget, StoredOptionsAreRead) {
    const std::map<std::string, std::string> stored = {
        {"auto save", "true"}, {"save folder", "C:\\A\\<User>"}, {"name template", "<Title>_<Counter:3>"}};
    // The reader answers only for the section "option". Every other section reads as empty.
    const SavingOptions options = ReadSavingOptions([&](const char* section, const char* key) {
        const auto found = stored.find(key);
        return std::string(section) == "option" && found != stored.end() ? found->second : std::string();
    });
    EXPECT_TRUE(options.autoSave);
    EXPECT_EQ(options.folderTemplate, "C:\\A\\<User>");
    EXPECT_EQ(options.nameTemplate, "<Title>_<Counter:3>");
    // Here every other key reads empty, so both templates come back empty as well.
    const SavingOptions off = ReadSavingOptions([](const char*, const char* key) {
        return std::string(key) == "auto save" ? std::string("yes") : std::string();
    });
    EXPECT_FALSE(off.autoSave) << "only \"true\" turns it on";
}

// MakeFolderLevels returns an empty string on success and an error note otherwise.
TEST(FolderLevels, MissingLevelsAreMadeAndAFileInTheWayIsReported) {
    const std::string root = ts::MakeEmptyDir("levels");
    const std::string greek = "\xCE\x91\xCF\x81\xCF\x87";
    const std::string deep = root + "\\" + greek + "\\2026-03\\x";
    EXPECT_EQ(MakeFolderLevels(deep), "");
    // The deepest level is checked through the wide call under its UTF-8 name, so a level made
    // under a mangled name would fail.
    const DWORD attributes = ::GetFileAttributesW(fw::Widen(deep).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(MakeFolderLevels(deep), "") << "an existing folder is fine";

    ts::WriteFileBytes(root + "\\file", "x");
    // A file where a level should be is reported, as is a path with no drive.
    EXPECT_NE(MakeFolderLevels(root + "\\file\\below"), "");
    EXPECT_NE(MakeFolderLevels("relative\\x"), "");
}

}  // namespace
