// Folder and name templates: every token and its formats, the problems the
// editor shows, the counter taken once and only when used, and that no
// value can make an unsafe name, a device, a new level or a step up; also
// the document extensions dropped from a proposed name.
#include "framework/Text.h"
#include "job/target/NameTemplate.h"
#include "job/target/TargetName.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const std::string kEmoji = "\xF0\x9F\x98\x80";          // U+1F600, two UTF-16 units
const std::string kOmega = "\xCE\xA9";                  // Greek capital omega
const std::string kGreek = "\xCE\x91\xCF\x81\xCF\x87";  // "Arch" in Greek letters

// Fixed facts; the counter hands out 42, 43, ... and counts its calls.
struct Facts {
    // The facts every token draws from; each test builds its own Facts, so the counter starts
    // again at 42.
    NameValues values;
    // Counts the calls of nextCounter, so a test can show that a number was taken once, or not at
    // all.
    int counterCalls = 0;

    Facts() {
        values.title = "Q3 Report";
        values.author = "Ann Lee";
        values.subject = "Budget";
        values.keywords = "plan, draft";
        values.documentName = "Microsoft Word - q3.docx";
        values.user = "ann";
        values.computer = "PC-07";
        values.printer = "ORV PDF";
        values.profile = kGreek;
        values.time = {2024, 3, 9, 7, 5, 2};
        // The lambda captures this, so the Facts must stay where it was built while values is in
        // use. Each call returns 42 plus the calls before it: 42, then 43, then 44.
        values.nextCounter = [this]() -> std::optional<std::uint64_t> { return 42 + counterCalls++; };
        // Only PROJECT and PROJECT_DIR are known; any other name gives an empty string, which is
        // how a missing variable reads. PROJECT_DIR holds separators and a step up, for the folder
        // tests to show that a value never adds a level.
        values.environment = [](const std::string& name) {
            const std::map<std::string, std::string> variables = {{"PROJECT", "Apollo"},
                                                                  {"PROJECT_DIR", "D:\\secret\\..\\x"}};
            const auto found = variables.find(name);
            return found == variables.end() ? std::string() : found->second;
        };
    }
};

// Fails the test, naming the template, unless the status is Ok; the text is returned either way,
// so the caller's comparison still runs.
std::string Name(const std::string& nameTemplate, const NameValues& values) {
    const Expansion expansion = ExpandNameTemplate(nameTemplate, values);
    EXPECT_EQ(ExpandStatus::Ok, expansion.status) << nameTemplate;
    return expansion.text;
}

// Does for a folder template what Name does for a name template.
std::string Folder(const std::string& folderTemplate, const NameValues& values) {
    const Expansion expansion = ExpandFolderTemplate(folderTemplate, values);
    EXPECT_EQ(ExpandStatus::Ok, expansion.status) << folderTemplate;
    return expansion.text;
}

// Problems are compared in order, by kind, byte offset and byte length. A different count stops
// the check at the ASSERT, so the loop never indexes past the shorter list.
void ExpectProblems(const std::vector<TemplateProblem>& expected, const std::vector<TemplateProblem>& found,
                    const std::string& what) {
    ASSERT_EQ(expected.size(), found.size()) << what;
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(expected[i].kind, found[i].kind) << what << " #" << i;
        EXPECT_EQ(expected[i].offset, found[i].offset) << what << " #" << i;
        EXPECT_EQ(expected[i].length, found[i].length) << what << " #" << i;
    }
}

// In yyyyy, yyyy gives the year and the last y stays as text. The colon written in HH:mm becomes _
// like any character a name cannot hold.
TEST(NameTemplate, EveryTokenAndFormat) {
    const struct {
        const char* nameTemplate;
        std::string expected;
    } cases[] = {
        {"<Title>", "Q3 Report"},
        {"<Author>", "Ann Lee"},
        {"<Subject>", "Budget"},
        {"<Keywords>", "plan, draft"},
        {"<DocumentName>", "Microsoft Word - q3.docx"},
        {"<User>", "ann"},
        {"<Computer>", "PC-07"},
        {"<Printer>", "ORV PDF"},
        {"<Profile>", kGreek},
        {"<Date>", "2024-03-09"},
        {"<Time>", "07-05-02"},
        {"<DateTime:yyyyMMdd-HHmmss>", "20240309-070502"},
        {"<DateTime:dd.MM.yyyy>", "09.03.2024"},
        // Only the six fields are fields; the rest stands for itself.
        {"<DateTime:yy M d h>", "yy M d h"},
        {"<DateTime:yyyyy>", "2024y"},
        {"<DateTime:\xCE\xA9 MM>", kOmega + " 03"},
        // A character a name cannot hold, written in the format, too.
        {"<DateTime:HH:mm>", "07_05"},
        {"<Counter>", "42"},
        {"<Counter:1>", "42"},
        {"<Counter:5>", "00042"},
        {"<Counter:20>", "00000000000000000042"},
        {"<Env:PROJECT>", "Apollo"},
        // Token names ignore letter case; the variable's name is passed on.
        {"<TITLE>-<title>-<tItLe>", "Q3 Report-Q3 Report-Q3 Report"},
        {"<env:PROJECT> <COUNTER:3>", "Apollo 042"},
        {"<User> - <Title> (<Date>)", "ann - Q3 Report (2024-03-09)"},
        {"plain text", "plain text"},
        {"Title>", "Title_"},
    };
    // A fresh Facts for each case, so each <Counter> here starts at 42; that is why <COUNTER:3>
    // gives 042.
    for (const auto& c : cases) {
        Facts facts;
        EXPECT_EQ(c.expected, Name(c.nameTemplate, facts.values)) << c.nameTemplate;
    }
}

// Each problem carries its byte offset and length in the template, so the editor can mark it: in
// "x<DateTime:>" the token starts at byte 1 and runs 11 bytes. An unclosed "<" runs only up to the
// next "<", which is why "<Title<Author>" has a length of 6.
TEST(NameTemplate, ProblemsAreFoundWithTheirPlace) {
    using K = TemplateProblemKind;
    const struct {
        std::string nameTemplate;
        std::vector<TemplateProblem> expected;
    } cases[] = {
        {"<Foo>", {{K::UnknownToken, 0, 5}}},
        {"<>", {{K::UnknownToken, 0, 2}}},
        {"< Title>", {{K::UnknownToken, 0, 8}}},
        {"<Counter >", {{K::UnknownToken, 0, 10}}},
        {"x<DateTime:>", {{K::BadArgument, 1, 11}}},
        {"<Counter:x>", {{K::BadArgument, 0, 11}}},
        {"<Counter:>", {{K::BadArgument, 0, 10}}},
        {"<Counter:0>", {{K::BadArgument, 0, 11}}},
        {"<Counter:21>", {{K::BadArgument, 0, 12}}},
        {"<Counter:007>", {{K::BadArgument, 0, 13}}},
        {"<Counter:-1>", {{K::BadArgument, 0, 12}}},
        {"<Counter: 3>", {{K::BadArgument, 0, 12}}},
        {"<Env:>", {{K::BadArgument, 0, 6}}},
        {"<Title:x>", {{K::BadArgument, 0, 9}}},
        {"<Date:yyyy>", {{K::BadArgument, 0, 11}}},
        {"<Title", {{K::Unclosed, 0, 6}}},
        {"<Title<Author>", {{K::Unclosed, 0, 6}}},
        {"a <Foo> b <Bar", {{K::UnknownToken, 2, 5}, {K::Unclosed, 10, 4}}},
        // Offsets count bytes of the UTF-8 template.
        {kOmega + "<Foo>", {{K::UnknownToken, 2, 5}}},
        {"<Counter:20> <DateTime:x> <Env:A B> Title>", {}},
    };
    for (const auto& c : cases) {
        ExpectProblems(c.expected, FindNameTemplateProblems(c.nameTemplate), c.nameTemplate);
        // A template with a problem never expands, and takes no number.
        Facts facts;
        // <Counter> goes first, so a template that got as far as expanding would take a number. A
        // count of 0 shows that a template with a problem is turned away before any number is
        // taken, while one without a problem takes exactly one.
        const Expansion expansion = ExpandNameTemplate("<Counter>" + c.nameTemplate, facts.values);
        EXPECT_EQ(c.expected.empty() ? ExpandStatus::Ok : ExpandStatus::TemplateProblem, expansion.status)
            << c.nameTemplate;
        EXPECT_EQ(c.expected.empty() ? 1 : 0, facts.counterCalls) << c.nameTemplate;
        if (!c.expected.empty()) {
            // A template that is turned away gives no part of its text.
            EXPECT_EQ("", expansion.text);
        }
    }
}

// Each character that a name cannot hold, the tab and DEL included, becomes one _; a separator, a
// step up or a device name from a value never comes through.
TEST(NameTemplate, ValuesNeverMakeAnUnsafeName) {
    const struct {
        const char* nameTemplate;
        std::string title;
        std::string expected;
    } cases[] = {
        {"<Title>", "a\\b/c:d*e?f\"g<h>i|j\tk\x7Fl", "a_b_c_d_e_f_g_h_i_j_k_l"},
        // A separator from a value or from the template makes no folder.
        {"<Title>", "2024/Q3\\draft", "2024_Q3_draft"},
        {"<User>\\<Title>/x", "Q3", "ann_Q3_x"},
        {"<Title>", "..\\..\\Windows", ".._.._Windows"},
        // Device names, also one made of a literal and a value.
        {"<Title>", "CON", "_CON"},
        {"<Title>", "com1.txt", "_com1.txt"},
        {"NUL", "", "_NUL"},
        {"C<Title>", "ON", "_CON"},
        {"<Title>", "LPT9", "_LPT9"},
        // No trailing dot or blank; nothing usable gives "document".
        {"<Title>... ", "Q3", "Q3"},
        {"<Title>", "..", "document"},
        {"<Title>", "", "document"},
        {"<Author><Subject>", "", "Ann LeeBudget"},
        {"", "", "document"},
        {"<Env:MISSING>", "", "document"},
        {"<Title>", "???", "document"},
        {"<Title>", kGreek + " " + kEmoji, kGreek + " " + kEmoji},
    };
    for (const auto& c : cases) {
        Facts facts;
        // Only the title changes between cases; the other tokens keep their Facts values, which is
        // why "<Author><Subject>" gives Ann LeeBudget when the title is empty.
        facts.values.title = c.title;
        EXPECT_EQ(c.expected, Name(c.nameTemplate, facts.values)) << c.nameTemplate << " / " << c.title;
    }
}

// The limit counts characters, not bytes or UTF-16 units: each emoji is four bytes and two units
// but counts as one.
TEST(NameTemplate, LengthIsBoundInCharactersNeverSplittingOne) {
    Facts facts;
    std::string emojis;
    for (int i = 0; i < 100; ++i) emojis += kEmoji;
    facts.values.title = emojis;
    const std::string name = Name("<Counter:3> <Title>", facts.values);
    EXPECT_EQ(kMaxTitleNameCharacters, fw::CharacterCount(name));
    EXPECT_TRUE(fw::IsUtf8(name));
    // "042" and the blank take 4 characters, which leaves room for kMaxTitleNameCharacters - 4
    // emojis; multiplying by the 4 bytes of each makes the expected text end on a whole emoji.
    EXPECT_EQ("042 " + emojis.substr(0, (kMaxTitleNameCharacters - 4) * kEmoji.size()), name);

    // The cut leaves no trailing blank.
    facts.values.title = std::string(kMaxTitleNameCharacters - 1, 'x') + " " + kEmoji;
    // The title is kMaxTitleNameCharacters + 1 characters long; the cut keeps the x's and the
    // blank, and the blank is then trimmed, which leaves one character fewer than the limit.
    EXPECT_EQ(std::string(kMaxTitleNameCharacters - 1, 'x'), Name("<Title>", facts.values));
}

TEST(NameTemplate, CounterIsTakenOnlyWhenUsedAndOncePerExpansion) {
    // One Facts serves the whole test, so the count of counter calls carries over from one
    // expansion to the next.
    Facts facts;
    EXPECT_EQ("Q3 Report", Name("<Title>", facts.values));
    EXPECT_EQ(0, facts.counterCalls);

    // Both tokens in one expansion share the number 42, each in its own width, and the count rises
    // by one only.
    EXPECT_EQ("42-0042", Name("<Counter>-<counter:4>", facts.values));
    EXPECT_EQ(1, facts.counterCalls);
    // The next expansion takes the next number.
    EXPECT_EQ("43", Name("<Counter>", facts.values));
    // In a folder too, across its levels.
    EXPECT_EQ("C:\\44\\0044", Folder("C:\\<Counter>\\<Counter:4>", facts.values));
    // Three expansions used the counter, so three calls, giving 42, 43 and 44; the folder's two
    // levels shared 44.
    EXPECT_EQ(3, facts.counterCalls);

    // No number to be had: no name, rather than a name without its number.
    facts.values.nextCounter = [] { return std::optional<std::uint64_t>(); };
    EXPECT_EQ(ExpandStatus::CounterUnavailable, ExpandNameTemplate("<Title> <Counter>", facts.values).status);
    EXPECT_EQ(ExpandStatus::CounterUnavailable, ExpandFolderTemplate("C:\\<Counter>", facts.values).status);
    EXPECT_EQ(ExpandStatus::Ok, ExpandNameTemplate("<Title>", facts.values).status);
    // A null nextCounter is treated like one that returns no number.
    facts.values.nextCounter = nullptr;
    EXPECT_EQ(ExpandStatus::CounterUnavailable, ExpandNameTemplate("<Counter>", facts.values).status);

    // Without an environment function every variable is empty.
    facts.values.environment = nullptr;
    // The variable reads as empty, so only the literal x is left.
    EXPECT_EQ("x", Name("x<Env:PROJECT>", facts.values));
}

// A folder is split into levels at either separator, and each level follows the name rules. The
// root keeps its form, forward slashes become backslashes, and a trailing or doubled separator is
// dropped, except that a bare server share keeps its final one. A level that a value leaves empty,
// or makes only . or .., is dropped.
TEST(FolderTemplate, LevelsAreMadeSafeAndRootKept) {
    std::string emojis;
    for (int i = 0; i < 100; ++i) emojis += kEmoji;
    const struct {
        std::string folderTemplate;
        std::string title;
        std::string expected;
    } cases[] = {
        {"D:\\Archive\\<User>\\<DateTime:yyyy-MM>", "", "D:\\Archive\\ann\\2024-03"},
        {"d:/Archive/<User>", "", "d:\\Archive\\ann"},
        {"C:\\", "", "C:\\"},
        {"C:/", "", "C:\\"},
        {"C:\\out\\", "", "C:\\out"},
        {"C:\\Archive\\\\<User>", "", "C:\\Archive\\ann"},
        {"\\\\server\\share\\<User>", "", "\\\\server\\share\\ann"},
        {"\\\\server\\share", "", "\\\\server\\share\\"},
        {"//server/share/x", "", "\\\\server\\share\\x"},
        // Levels follow the name rules.
        {"C:\\a:b\\c*d?", "", "C:\\a_b\\c_d_"},
        {"C:\\CON\\<User>", "", "C:\\_CON\\ann"},
        {"C:\\Archive\\<Title>", "nul", "C:\\Archive\\_nul"},
        {"C:\\Archive. \\x ", "", "C:\\Archive\\x"},
        {"C:\\<Title>", kGreek + kEmoji, "C:\\" + kGreek + kEmoji},
        {"C:\\<Title>", emojis, "C:\\" + emojis.substr(0, kMaxTitleNameCharacters * kEmoji.size())},
        // A value never adds a level or a step up.
        {"C:\\x\\<Title>", "a\\..\\b", "C:\\x\\a_.._b"},
        {"C:\\x\\<Title>", "../../Windows", "C:\\x\\.._.._Windows"},
        {"C:\\x\\<Title>\\y", "..", "C:\\x\\y"},
        {"C:\\x\\<Title>\\y", ".", "C:\\x\\y"},
        {"C:\\<Env:PROJECT_DIR>", "", "C:\\D__secret_.._x"},
        {"C:\\<DateTime:yyyy\\MM>", "", "C:\\2024_03"},
        {"C:\\<DateTime:..>\\y", "", "C:\\y"},
        // An empty level is dropped.
        {"C:\\Archive\\<Title>\\<User>", "", "C:\\Archive\\ann"},
    };
    // Only the title varies; <User> gives ann, and the DateTime fields come from the fixed time in
    // Facts.
    for (const auto& c : cases) {
        Facts facts;
        facts.values.title = c.title;
        EXPECT_EQ(c.expected, Folder(c.folderTemplate, facts.values)) << c.folderTemplate << " / " << c.title;
    }
}

// A folder must start at a drive letter with its separator, or at a written server and share.
// Anything else, a server name taken from a token included, is NotFullPath over the whole
// template. A written . or .. level, blanks around it included, is a DotLevel at its own place, as
// " .. " at offset 5 with length 4 shows. Three dots, dots inside a level, or dots that come from
// a token are not.
TEST(FolderTemplate, RelativeRootsAndDotLevelsAreProblems) {
    using K = TemplateProblemKind;
    const struct {
        std::string folderTemplate;
        std::vector<TemplateProblem> expected;
    } cases[] = {
        {"Archive\\<User>", {{K::NotFullPath, 0, 14}}},
        {"", {{K::NotFullPath, 0, 0}}},
        {"\\Archive", {{K::NotFullPath, 0, 8}}},
        {"C:Archive", {{K::NotFullPath, 0, 9}}},
        {"1:\\x", {{K::NotFullPath, 0, 4}}},
        {"<Env:USERPROFILE>\\Documents", {{K::NotFullPath, 0, 27}}},
        {"\\\\<Computer>\\share\\x", {{K::NotFullPath, 0, 20}}},
        {"\\\\server", {{K::NotFullPath, 0, 8}}},
        {"\\\\server\\\\share", {{K::NotFullPath, 0, 15}}},
        {"\\\\.\\pipe\\x", {{K::NotFullPath, 0, 10}}},
        {"\\\\?\\C:\\x", {{K::NotFullPath, 0, 8}}},
        {"C:\\..\\Windows", {{K::DotLevel, 3, 2}}},
        {"C:\\a\\.\\b", {{K::DotLevel, 5, 1}}},
        {"C:\\a\\ .. ", {{K::DotLevel, 5, 4}}},
        {"\\\\server\\share\\..", {{K::DotLevel, 15, 2}}},
        {"C:\\a\\..<Foo>", {{K::UnknownToken, 7, 5}}},
        {"C:\\a\\<Foo>\\<Title", {{K::UnknownToken, 5, 5}, {K::Unclosed, 11, 6}}},
        {"x\\..\\<Foo>", {{K::NotFullPath, 0, 10}, {K::UnknownToken, 5, 5}}},
        {"C:\\...\\a..b\\<DateTime:..>", {}},
    };
    for (const auto& c : cases) {
        ExpectProblems(c.expected, FindFolderTemplateProblems(c.folderTemplate), c.folderTemplate);
        Facts facts;
        const Expansion expansion = ExpandFolderTemplate(c.folderTemplate, facts.values);
        EXPECT_EQ(c.expected.empty() ? ExpandStatus::Ok : ExpandStatus::TemplateProblem, expansion.status)
            << c.folderTemplate;
        // As with names, a problem stops the expansion and leaves the text empty.
        if (!c.expected.empty()) {
            EXPECT_EQ("", expansion.text) << c.folderTemplate;
        }
    }
}

// Only a known document extension at the very end is dropped, in any letter case, and only when
// something other than blanks is left before its dot.
TEST(DocumentExtension, OnlyTheCommonKindsAreDropped) {
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"letter.txt", "letter"},
        {"LETTER.TXT", "LETTER"},
        {"a.rtf", "a"},   {"a.doc", "a"},   {"a.Docx", "a"}, {"a.odt", "a"},  {"a.xls", "a"},
        {"a.xlsx", "a"},  {"a.ods", "a"},   {"a.ppt", "a"},  {"a.pptx", "a"}, {"a.htm", "a"},
        {"a.HTML", "a"},  {"a.pdf", "a"},   {"a.png", "a"},  {"a.jpg", "a"},
        {kGreek + ".odt", kGreek},
        {"Microsoft Word - plan.docx", "Microsoft Word - plan"},
        // Dots that belong to the title.
        {"Version 2.5", "Version 2.5"},
        {"report.final", "report.final"},
        {"photo.jpeg", "photo.jpeg"},
        {"archive.tar.gz", "archive.tar.gz"},
        {"notes.", "notes."},
        {"no extension", "no extension"},
        {"a.txtx", "a.txtx"},
        // Only the last one, and never the whole name.
        {"a.txt.pdf", "a.txt"},
        {".txt", ".txt"},
        {"  .pdf", "  .pdf"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, WithoutDocumentExtension(c.name)) << c.name;
}

}  // namespace
