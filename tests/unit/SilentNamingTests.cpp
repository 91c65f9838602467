// The silent mode's plain logic: the switch, the file name made from a job's
// title, the numbering of taken names, the log line and the failure line;
// and how a run ends when something throws, aborts or faults.
#include "TestSupport.h"
#include "job/input/JobInput.h"
#include "job/silent/JobLog.h"
#include "job/silent/SilentRun.h"
#include "job/target/TargetName.h"
#include "framework/Text.h"

#include <gtest/gtest.h>

#include <new>
#include <set>
#include <stdexcept>

namespace {

struct TitleCase {
    const char* headerValue;
    const char* expected;
};

TEST(TitleName, FromTheHeaderValue) {
    const TitleCase cases[] = {
        {"Q3 report: draft/2", "Q3 report_ draft_2"},
        {"(Q3 report: draft/2)", "Q3 report_ draft_2"},
        {"  Minutes  ", "Minutes"},
        {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"tab\there", "tab_here"},
        {"ends with dots...", "ends with dots"},
        {"dots and blanks . . ", "dots and blanks"},
        {"()", ""},
        {"", ""},
        {"...", ""},
        {":/?* .", ""},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"com7", "_com7"},
        {"LPT0", "LPT0"},
        {"CONSOLE", "CONSOLE"},
        {"Caf\xC3\xA9 \xC3\xBC" "ber", "Caf\xC3\xA9 \xC3\xBC" "ber"},
        // Greek, Japanese, Arabic, a combining accent and an emoji stay.
        {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1: \xE5\xA0\xB1\xE5\x91\x8A",
         "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1_ \xE5\xA0\xB1\xE5\x91\x8A"},
        {"\xD8\xAA\xD9\x82\xD8\xB1\xD9\x8A\xD8\xB1 e\xCC\x81 \xF0\x9F\x98\x80?",
         "\xD8\xAA\xD9\x82\xD8\xB1\xD9\x8A\xD8\xB1 e\xCC\x81 \xF0\x9F\x98\x80_"},
        {"Microsoft Word - plan.docx", "Microsoft Word - plan.docx"},
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(c.expected, FileNameFromTitle(TitleFromHeaderValue(c.headerValue),
                                                kMaxTitleNameCharacters))
            << c.headerValue;
    }
}

TEST(TitleName, LengthIsBoundedAtACharacterBoundary) {
    EXPECT_EQ(std::string(80, 'x'), FileNameFromTitle(std::string(300, 'x'), 80));
    // Blanks left at the cut go as well.
    EXPECT_EQ("ab", FileNameFromTitle("ab   cd", 4));
    // The bound counts characters, whatever their bytes; none is split.
    const std::string kanji = "\xE5\xA0\xB1", emoji = "\xF0\x9F\x98\x80";
    EXPECT_EQ("a" + kanji + emoji + kanji, FileNameFromTitle("a" + kanji + emoji + kanji + kanji, 4));
    // The bound in UTF-16 units, for a name that must fit a path: an emoji
    // takes two, and one that would not fit whole is left out.
    EXPECT_EQ("a" + kanji, FileNameFromTitle("a" + kanji + emoji, 80, 3));
    EXPECT_EQ("a" + kanji + emoji, FileNameFromTitle("a" + kanji + emoji, 80, 4));
    // A cut that leaves a device name still gives no device name.
    EXPECT_EQ("_CON", FileNameFromTitle("CON" + std::string(10, ' ') + "tail", 4));
}

TEST(NumberedName, InsertsTheNumberBeforeTheExtension) {
    EXPECT_EQ("C:\\a\\name.pdf", NumberedPdfPath("C:\\a\\name.pdf", 1));
    EXPECT_EQ("C:\\a\\name (2).pdf", NumberedPdfPath("C:\\a\\name.pdf", 2));
    EXPECT_EQ("C:\\a\\report.PDF (12).pdf", NumberedPdfPath("C:\\a\\report.PDF.pdf", 12));
}

TEST(NumberedName, TakesTheFirstNameThatCanBeCreated) {
    std::set<std::string> taken = {"d\\n.pdf", "d\\n (2).pdf", "d\\n (4).pdf"};
    std::vector<std::string> asked;
    auto create = [&](const std::string& path) {
        asked.push_back(path);
        return taken.insert(path).second ? CreateResult::Created : CreateResult::Exists;
    };
    EXPECT_EQ("d\\n (3).pdf", CreateFirstFreePdf("d\\n.pdf", create));
    EXPECT_EQ((std::vector<std::string>{"d\\n.pdf", "d\\n (2).pdf", "d\\n (3).pdf"}), asked);
    // The next run of the same name goes past the one just made.
    EXPECT_EQ("d\\n (5).pdf", CreateFirstFreePdf("d\\n.pdf", create));
    EXPECT_EQ("d\\free.pdf", CreateFirstFreePdf("d\\free.pdf", create));

    // A folder that cannot be written stops the search at once.
    int calls = 0;
    auto failing = [&](const std::string&) {
        ++calls;
        return CreateResult::Failed;
    };
    EXPECT_EQ("", CreateFirstFreePdf("d\\x.pdf", failing));
    EXPECT_EQ(1, calls);
    // Every number taken: no name.
    auto full = [](const std::string&) { return CreateResult::Exists; };
    EXPECT_EQ("", CreateFirstFreePdf("d\\x.pdf", full, 5));
}

TEST(SilentSwitch, AnyPositionAnyCaseButNotTheProgramPath) {
    struct {
        const char* commandLine;
        bool silent;
    } cases[] = {
        {"orvpdf.exe /silent", true},
        {"orvpdf.exe -sOutputFile=a.pdf /SILENT", true},
        {"orvpdf.exe /Silent -sOutputFile=a.pdf", true},
        {"orvpdf.exe", false},
        {"orvpdf.exe -silent", false},
        {"orvpdf.exe /silently", false},
        {"orvpdf.exe -sOutputFile=/silent", false},
        {"/silent", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.silent, HasSilentSwitch(fw::SplitCommandLine(c.commandLine))) << c.commandLine;
    }
}

TEST(SilentSwitch, NoActionAndTheDesktopDecideWhetherTheActionRuns) {
    struct {
        const char* commandLine;
        bool visibleStation;
        const char* skipped;
    } cases[] = {
        {"orvpdf.exe /silent", true, ""},
        {"orvpdf.exe /silent /no-action", true, "/no-action"},
        {"orvpdf.exe /NO-ACTION /silent", false, "/no-action"},
        {"orvpdf.exe /silent", false, "no desktop a user sees"},
        {"orvpdf.exe /silent -sOutputFile=/no-action", true, ""},
        {"/no-action /silent", true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.skipped, PostActionSkipReason(HasNoActionSwitch(fw::SplitCommandLine(c.commandLine)),
                                                  c.visibleStation))
            << c.commandLine;
    }
}

TEST(OutputFileArgument, AGivenNameCountsEvenWhenItCannotBeUsed) {
    const std::string tooLong = "-sOutputFile=C:\\" + std::string(300, 'x');
    struct {
        std::vector<std::string> arguments;
        bool given;
        std::string usable;
    } cases[] = {
        {{"orvpdf.exe", "-sOutputFile=C:\\a.pdf"}, true, "C:\\a.pdf"},
        {{"orvpdf.exe", "/silent"}, false, ""},
        {{"orvpdf.exe", "-sOutputFile="}, true, ""},
        {{"orvpdf.exe", tooLong}, true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.given, OutputFileGiven(c.arguments)) << c.arguments.back();
        EXPECT_EQ(c.usable, OutputFileArgument(c.arguments)) << c.arguments.back();
    }
}

TEST(JobLogLine, OneLinePerJob) {
    const LogTime time = {2026, 3, 7, 9, 5, 1};
    EXPECT_EQ("2026-03-07 09:05:01\tC:\\out\\a.pdf\tok\r\n", FormatJobLogLine(time, "C:\\out\\a.pdf", "ok"));
    EXPECT_EQ("2026-03-07 09:05:01\tC:\\b.pdf\tfailed: Error: x   y z\r\n",
              FormatJobLogLine(time, "C:\\b.pdf", "failed: Error: x\r\n y\tz"));
}

TEST(EngineFailure, TheEnginesErrorLineOrItsLastWords) {
    EXPECT_EQ("Error: /syntaxerror in (unbalanced",
              EngineFailureLine("GPL Ghostscript\nError: /syntaxerror in (unbalanced\n"
                                "Operand stack:\n   --nostringval--\n"));
    EXPECT_EQ("Can't load DLL, LoadLibrary error code 126",
              EngineFailureLine("Can't load Ghostscript DLL\r\nCan't load DLL, LoadLibrary error code 126\r\n\r\n"));
    EXPECT_EQ("", EngineFailureLine(""));
    EXPECT_EQ("", EngineFailureLine("\n \n"));
}

// Whatever escapes the run's steps ends as a status through the run's own
// failure report, which gets the reason.
TEST(SilentEnd, AnExceptionEndsAsAStatusWithItsReason) {
    const struct {
        const char* label;
        std::function<int()> steps;
        const char* reason;  // null: no failure reported
        int status;
    } cases[] = {
        {"no exception", [] { return kSilentEngineFailed; }, nullptr, kSilentEngineFailed},
        {"out of memory", []() -> int { throw std::bad_alloc(); }, "out of memory", kSilentFailed},
        {"a standard exception", []() -> int { throw std::length_error("too long"); }, "too long",
         kSilentFailed},
        {"anything else", []() -> int { throw 7; }, "an unexpected error", kSilentFailed},
    };
    for (const auto& c : cases) {
        std::vector<std::string> reported;
        const int status = EndWithStatus(c.steps, [&](const std::string& reason) {
            reported.push_back(reason);
            return kSilentFailed;
        });
        EXPECT_EQ(c.status, status) << c.label;
        EXPECT_EQ(c.reason ? std::vector<std::string>{c.reason} : std::vector<std::string>{},
                  reported)
            << c.label;
    }
    // A report that cannot be made (memory still short) still gives the status.
    EXPECT_EQ(kSilentFailed, EndWithStatus([]() -> int { throw std::bad_alloc(); },
                                           [](const std::string&) -> int { throw std::bad_alloc(); }));
}

// A window-subsystem program like ours, after fw::RunUnattended: an
// exception out of a noexcept function, abort() and a null-pointer write
// each end at once with the given status and line, and no box or debugger
// waits. (Without the call, Wine starts its debugger for the fault and the
// process never ends; Windows would show the fault box.)
TEST(SilentEnd, TerminateAbortAndAFaultEndWithTheStatus) {
    const std::string probe =
        testing_support::BinaryDir() + "\\tests\\unit\\unattended_probe.exe";
    for (const char* mode : {"terminate", "abort", "fault"}) {
        const auto result = testing_support::RunProcess("\"" + probe + "\" " + mode, "", 30000);
        ASSERT_TRUE(result.finished) << mode;
        EXPECT_EQ(4u, result.exitCode) << mode;
        EXPECT_NE(std::string::npos, result.output.find("probe: stopped")) << mode << ": " << result.output;
    }
}

}  // namespace
