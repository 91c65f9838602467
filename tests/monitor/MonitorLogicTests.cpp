// The port monitor's plain decisions: the name proposed for the PDF, the
// application's command line, the target of an unattended job, and where
// the application is started.
#include "monitor/HandOver.h"
#include "monitor/LaunchChoice.h"
#include "framework/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(MonitorHandOver, ProposedNameIsTheDocumentNameCleaned) {
    struct Case {
        const char* document;
        const char* expected;
    } cases[] = {
        {"Quarterly report", "Quarterly report"},
        {"Microsoft Word - Q3: report?.docx", "Microsoft Word - Q3_ report_.docx"},
        {"C:\\Users\\ann\\notes.txt", "C__Users_ann_notes.txt"},
        {"  trailing dots... ", "trailing dots"},
        {"CON", "_CON"},
        {"\"quoted\"", "_quoted_"},
        {"", ""},
        {"???", ""},
        // Any script stays as it is; only the refused ASCII characters go.
        {"\xCE\x91\xCE\xBD\xCE\xB1\xCF\x86\xCE\xBF\xCF\x81\xCE\xAC: Q3",
         "\xCE\x91\xCE\xBD\xCE\xB1\xCF\x86\xCE\xBF\xCF\x81\xCE\xAC_ Q3"},
        {"\xE5\xA0\xB1\xE5\x91\x8A\xE6\x9B\xB8/2024", "\xE5\xA0\xB1\xE5\x91\x8A\xE6\x9B\xB8_2024"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, orvmon::ProposedPdfName(c.document)) << c.document;
    }
    EXPECT_EQ(std::string(kMaxTitleNameCharacters, 'x'),
              orvmon::ProposedPdfName(std::string(500, 'x')));
    // The bound counts characters: 80 emoji of four bytes each, none cut.
    std::string emoji;
    for (int i = 0; i < 100; ++i) emoji += "\xF0\x9F\x98\x80";
    EXPECT_EQ(emoji.substr(0, 4 * kMaxTitleNameCharacters), orvmon::ProposedPdfName(emoji));
}

// What the monitor quotes, the application's splitter gives back exactly.
TEST(MonitorHandOver, QuotedArgumentsArriveExactly) {
    const wchar_t* const arguments[] = {
        L"-sDocumentName=plain",  L"-sDocumentName=say \"hi\"", L"-sDocumentName=ends in \\",
        L"-sDocumentName=a\\\"b", L"-sDocumentName=\u0391\u03B8\u03AE\u03BD\u03B1 \U0001F600",
        L"-sDocumentName=",
    };
    for (const wchar_t* argument : arguments) {
        const std::vector<std::string> split =
            fw::SplitCommandLine(L"orvpdf.exe " + orvmon::QuotedArgument(argument));
        ASSERT_EQ(2u, split.size()) << fw::Narrow(argument);
        EXPECT_EQ(fw::Narrow(argument), split[1]);
    }
}

TEST(MonitorHandOver, CommandLineQuotesPathAndName) {
    struct Case {
        const wchar_t* application;
        const wchar_t* extra;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Program Files\\ORV PDF\\orvpdf.exe", L"", L"Q3 report",
         L"\"C:\\Program Files\\ORV PDF\\orvpdf.exe\" \"-sOutputFile=Q3 report\""},
        {L"C:\\a\\orvpdf.exe", L"/silent", L"x",
         L"\"C:\\a\\orvpdf.exe\" /silent \"-sOutputFile=x\""},
        {L"C:\\a\\orvpdf.exe", L"/silent", L"", L"\"C:\\a\\orvpdf.exe\" /silent"},
        {L"C:\\a\\orvpdf.exe", L"", L"", L"\"C:\\a\\orvpdf.exe\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, orvmon::AppCommandLine(c.application, c.extra, c.name));
    }
    // The spooler's document name follows, its control characters blanked.
    EXPECT_EQ(L"\"C:\\a\\orvpdf.exe\" \"-sOutputFile=x\" \"-sDocumentName=\u0391 b\"",
              orvmon::AppCommandLine(L"C:\\a\\orvpdf.exe", L"", L"x", L"\u0391\tb"));
}

TEST(MonitorHandOver, UnattendedTargetHasOneFolderPerUser) {
    struct Case {
        const wchar_t* folder;
        const wchar_t* user;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Jobs", L"OFFICE\\ann", L"report", L"C:\\Jobs\\OFFICE_ann\\report"},
        {L"C:\\Jobs\\", L"bob", L"report", L"C:\\Jobs\\bob\\report"},
        {L"C:\\Jobs", L"", L"report", L"C:\\Jobs\\unknown\\report"},
        {L"C:\\Jobs", L"a:b*c?. ", L"", L"C:\\Jobs\\a_b_c_\\job"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, orvmon::UnattendedTarget(c.folder, c.user, c.name)) << c.user;
    }
}

TEST(MonitorLaunch, EachSituationHasItsWay) {
    using orvmon::LaunchWay;
    struct Case {
        const char* situation;
        bool service;
        bool callerToken;
        unsigned long callerSession;
        bool consoleToken;
        LaunchWay expected;
    } cases[] = {
        // Wine, or a spooler in the user's own session: start as ourselves.
        {"spooler in a user session", false, false, 0, false, LaunchWay::Direct},
        {"user session, tokens ignored", false, true, 3, true, LaunchWay::Direct},
        {"local user printed", true, true, 2, true, LaunchWay::AsCaller},
        {"remote user printed", true, true, 0, true, LaunchWay::Unattended},
        {"no caller token, console user", true, false, 0, true, LaunchWay::AsConsoleUser},
        {"no caller token, nobody logged on", true, false, 0, false, LaunchWay::Unattended},
    };
    for (const Case& c : cases) {
        orvmon::LaunchFacts facts;
        facts.inServiceSession = c.service;
        facts.haveCallerToken = c.callerToken;
        facts.callerSession = c.callerSession;
        facts.haveConsoleToken = c.consoleToken;
        EXPECT_EQ(c.expected, orvmon::ChooseLaunch(facts)) << c.situation;
    }
}

}  // namespace
