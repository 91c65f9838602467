// The port monitor's plain decisions: the name proposed for the PDF, the
// application's command line, the target of an unattended job, and where
// the application is started.
#include "monitor/AccessText.h"
#include "monitor/HandOver.h"
#include "monitor/LaunchChoice.h"
#include "framework/Text.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Each case pairs a spooler document name with the proposed file name. Characters refused in
// Windows file names become '_', trailing dots and blanks go, and a reserved device name such as
// CON gets a leading '_'. A name of nothing but refused characters gives an empty proposal. A
// trailing ".txt" or ".pdf" is dropped while ".final" and ".gz" stay, so only some extensions
// count as the printing program's.
TEST(MonitorHandOver, ProposedNameIsTheDocumentNameCleaned) {
    struct Case {
        const char* document;
        const char* expected;
    } cases[] = {
        {"Quarterly report", "Quarterly report"},
        {"Microsoft Word - Q3: report?.docx", "Microsoft Word - Q3_ report_"},
        {"C:\\Users\\ann\\notes.txt", "C__Users_ann_notes"},
        // A document extension the printing program put in the name goes;
        // a dot of the title stays.
        {"letter.txt", "letter"},
        {"letter.TXT  ", "letter"},
        {"Version 2.5", "Version 2.5"},
        {"report.final", "report.final"},
        {"summary. .pdf", "summary"},
        {".txt", ".txt"},  // nothing but an extension: kept, else no name is left
        {"archive.tar.gz", "archive.tar.gz"},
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
    // The document name is streamed on failure so the failing row can be told apart.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, orvmon::ProposedPdfName(c.document)) << c.document;
    }
    // A 500-character name comes back cut to exactly kMaxTitleNameCharacters, so the bound applies
    // even to plain ASCII with nothing to clean.
    EXPECT_EQ(std::string(kMaxTitleNameCharacters, 'x'),
              orvmon::ProposedPdfName(std::string(500, 'x')));
    // The bound counts characters: 80 emoji of four bytes each, none cut.
    std::string emoji;
    // 100 emoji make 400 bytes, more than the bound allows. The expected value is the first 4 *
    // kMaxTitleNameCharacters bytes: whole characters, with no partial UTF-8 sequence at the end.
    for (int i = 0; i < 100; ++i) emoji += "\xF0\x9F\x98\x80";
    EXPECT_EQ(emoji.substr(0, 4 * kMaxTitleNameCharacters), orvmon::ProposedPdfName(emoji));
}

// What the monitor quotes, the application's splitter gives back exactly.
TEST(MonitorHandOver, QuotedArgumentsArriveExactly) {
    // Each argument exercises one quoting rule of the splitter: embedded quotes, a trailing
    // backslash that must be doubled before the closing quote, a backslash right before a quote,
    // characters outside the Basic Multilingual Plane, and an empty value after the '='.
    const wchar_t* const arguments[] = {
        L"-sDocumentName=plain",  L"-sDocumentName=say \"hi\"", L"-sDocumentName=ends in \\",
        L"-sDocumentName=a\\\"b", L"-sDocumentName=\u0391\u03B8\u03AE\u03BD\u03B1 \U0001F600",
        L"-sDocumentName=",
    };
    for (const wchar_t* argument : arguments) {
        // The program name is prepended so the quoted argument lands at index 1; the splitter
        // yields UTF-8, hence the Narrow on the expected side.
        const std::vector<std::string> split =
            fw::SplitCommandLine(L"orvpdf.exe " + orvmon::QuotedArgument(argument));
        // Exactly two parts means a blank inside a value never split it into more arguments;
        // ASSERT stops before split[1] is read when the count is wrong.
        ASSERT_EQ(2u, split.size()) << fw::Narrow(argument);
        EXPECT_EQ(fw::Narrow(argument), split[1]);
    }
}

// The path is always quoted, the extra switches follow verbatim, and the output name is quoted
// with its -sOutputFile= prefix. An empty name leaves the -sOutputFile argument out entirely, as
// the last two cases show.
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
    // Called with three arguments, so no -sDocumentName part appears in any of these expectations.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, orvmon::AppCommandLine(c.application, c.extra, c.name));
    }
    // The spooler's document name follows, its control characters blanked.
    EXPECT_EQ(L"\"C:\\a\\orvpdf.exe\" \"-sOutputFile=x\" \"-sDocumentName=\u0391 b\"",
              orvmon::AppCommandLine(L"C:\\a\\orvpdf.exe", L"", L"x", L"\u0391\tb"));
}

// The folder name is the cleaned account name followed by the SID in parentheses. An empty or ".."
// name becomes "unknown", refused characters become '_', and trailing dots and blanks go. The cut
// is in UTF-16 units: 63 'x' plus the two-unit emoji is 65 units, and cutting at 64 would split
// the pair, so the emoji is dropped whole and 63 remain.
TEST(MonitorHandOver, EachUserHasAFolderOfTheirOwnNamedByTheirSid) {
    const std::wstring sid = L"S-1-5-21-1004336348-1177238915-682003330-1001";
    const std::wstring emoji = L"\U0001F4C5";  // beyond the Basic Multilingual Plane
    struct Case {
        std::wstring user;
        std::wstring expected;
    } cases[] = {
        {L"OFFICE\\ann", L"OFFICE_ann (" + sid + L")"},
        {L"", L"unknown (" + sid + L")"},
        {L"..", L"unknown (" + sid + L")"},
        {L"a:b*c?. ", L"a_b_c_ (" + sid + L")"},
        {L"\u0391\u03bd\u03bd\u03b1" + emoji, L"\u0391\u03bd\u03bd\u03b1" + emoji + L" (" + sid + L")"},
        // Cut to 64 units; the emoji that would be split at 64 goes whole.
        {std::wstring(63, L'x') + emoji, std::wstring(63, L'x') + L" (" + sid + L")"},
        {std::wstring(300, L'y'), std::wstring(64, L'y') + L" (" + sid + L")"},
    };
    // After the table, "A_B\c" and "A\B_c" both clean to A_B_c, so only the SID suffix keeps the
    // two folders apart.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, orvmon::UserFolderName(c.user, sid)) << fw::Narrow(c.user);
    }
    // Names that clean alike stay apart by their SIDs.
    EXPECT_NE(orvmon::UserFolderName(L"A_B\\c", L"S-1-5-21-1-2-3-1001"),
              orvmon::UserFolderName(L"A\\B_c", L"S-1-5-21-1-2-3-1002"));
}

// Here base is 65 units (38 for root, a separator, 25 for folder, a separator), so room is 259 -
// 11 - 65 = 183 units for the name. A trailing separator on root is not doubled, an empty name
// becomes "job", and a long name is cut to room. In the emoji and " tail" cases the cut leaves
// neither half a surrogate pair nor the blank.
TEST(MonitorHandOver, TheUnattendedTargetAlwaysFitsAPath) {
    const std::wstring root = L"C:\\ProgramData\\ORV PDF\\Unattended jobs";
    const std::wstring folder = L"ann (S-1-5-21-1-2-3-1001)";
    const std::wstring base = root + L"\\" + folder + L"\\";
    const std::wstring emoji = L"\U0001F4C5";
    // What the application may make of it: ".pdf" and " (9999)".
    const size_t room = 259 - 11 - base.size();
    struct Case {
        std::wstring root;
        std::wstring name;
        std::wstring expected;
    } cases[] = {
        {root, L"report", base + L"report"},
        {root + L"\\", L"report", base + L"report"},
        {root, L"", base + L"job"},
        {root, std::wstring(400, L'n'), base + std::wstring(room, L'n')},
        {root, std::wstring(room - 1, L'n') + emoji, base + std::wstring(room - 1, L'n')},
        {root, std::wstring(room - 1, L'n') + L" " + L"tail", base + std::wstring(room - 1, L'n')},
        // No room at all: no target rather than a path the system refuses.
        {L"C:\\" + std::wstring(240, L'r'), L"report", L""},
    };
    // The last case's root alone is 243 units, so no folder and name fit within 248. The function
    // returns an empty string, which still passes the size check below.
    for (const Case& c : cases) {
        const std::wstring target = orvmon::UnattendedTarget(c.root, folder, c.name);
        EXPECT_EQ(c.expected, target) << c.name.size();
        // Adding the 11 units the application may append must stay under 260, the MAX_PATH limit
        // of the classic Windows path functions.
        EXPECT_LT(target.size() + 11, 260u);
    }
}

// The conversion's level is the user's level capped at medium. System, high and a level 0x100
// above medium all come down to medium, while low and untrusted stay as they are.
TEST(MonitorLaunch, AConversionRunsAtMediumIntegrityAtMost) {
    struct {
        unsigned long user, conversion;
    } cases[] = {
        {SECURITY_MANDATORY_SYSTEM_RID, SECURITY_MANDATORY_MEDIUM_RID},
        {SECURITY_MANDATORY_HIGH_RID, SECURITY_MANDATORY_MEDIUM_RID},
        {SECURITY_MANDATORY_MEDIUM_RID + 0x100, SECURITY_MANDATORY_MEDIUM_RID},  // medium plus
        {SECURITY_MANDATORY_MEDIUM_RID, SECURITY_MANDATORY_MEDIUM_RID},
        {SECURITY_MANDATORY_LOW_RID, SECURITY_MANDATORY_LOW_RID},
        {SECURITY_MANDATORY_UNTRUSTED_RID, SECURITY_MANDATORY_UNTRUSTED_RID},
    };
    for (const auto& c : cases) EXPECT_EQ(c.conversion, orvmon::ConversionIntegrity(c.user)) << c.user;
}

// Each string is SDDL: "D:P" makes the access list protected so nothing is inherited from the
// parent; SY is LocalSystem, BA the Administrators group and BU the Users group. The private
// object grants generic all to SYSTEM and the given SID alone. The folders grant full file access
// with object and container inheritance. The application folder, owned by Administrators, gives
// Users the read-and-execute mask, and the user folder gives the user's SID the mask named kModify
// below.
TEST(MonitorAccess, EveryListIsProtectedAndNamesOnlyWhoMayUseIt) {
    const std::wstring sid = L"S-1-5-21-1004336348-1177238915-682003330-1001";
    EXPECT_EQ(L"D:P(A;;GA;;;SY)(A;;GA;;;S-1-5-5-0-71361)", orvmon::PrivateObjectSddl(L"S-1-5-5-0-71361"));
    EXPECT_EQ(L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", orvmon::ProtectedFolderSddl());
    EXPECT_EQ(L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", orvmon::ApplicationFolderSddl());
    EXPECT_EQ(L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;" + sid + L")",
              orvmon::UserFolderSddl(sid));
}

// Entries carry, in order, allow-or-deny, inherit-only, the access mask and a flag set on the
// system and administrators entries. In these cases an allow entry with a write-type bit
// (add-file, write-DAC, generic write or the modify mask) makes the result true. Deny entries,
// inherit-only entries and flagged trustees do not.
TEST(MonitorAccess, AnApplicationOthersCanChangeIsNotTrusted) {
    using Entry = orvmon::AccessEntry;
    const unsigned long kReadExecute = 0x1200a9, kModify = 0x1301bf, kFull = 0x1f01ff;
    const unsigned long kAddFile = 0x2, kWriteDac = 0x40000, kGenericWrite = 0x40000000;
    const Entry system{true, false, kFull, true};
    struct {
        const char* situation;
        std::vector<Entry> entries;
        bool nullList;
        bool othersWrite;
    } cases[] = {
        {"installer's list", {system, {true, false, kReadExecute, false}}, false, false},
        {"users may modify (inherited from C:\\)", {system, {true, false, kModify, false}}, false, true},
        {"users may add files to the folder", {system, {true, false, kAddFile, false}}, false, true},
        {"users may change the list", {system, {true, false, kWriteDac, false}}, false, true},
        {"generic write", {{true, false, kGenericWrite, false}}, false, true},
        {"a deny entry grants nothing", {system, {false, false, kFull, false}}, false, false},
        {"CREATOR OWNER, inherit only", {system, {true, true, kFull, false}}, false, false},
        {"administrators full control", {{true, false, kFull, true}}, false, false},
        {"no list at all", {}, true, true},
        {"an empty list", {}, false, false},
    };
    // A null list is the Windows case of no DACL at all, which grants everyone every access, so it
    // counts as writable. An empty list grants nobody anything and does not.
    for (const auto& c : cases) {
        EXPECT_EQ(c.othersWrite, orvmon::LetsOthersWrite(c.entries, c.nullList)) << c.situation;
    }
}

// The unattended line adds /silent and /no-action after the quoted path, then the quoted target as
// -sOutputFile and the document name as -sDocumentName.
TEST(MonitorHandOver, AnUnattendedRunIsSilentAndRunsNoAction) {
    EXPECT_EQ(L"\"C:\\App\\orvpdf.exe\" /silent /no-action \"-sOutputFile=C:\\Jobs\\ann (S-1-5-21-9)\\r\" "
              L"\"-sDocumentName=r\"",
              orvmon::UnattendedCommandLine(L"C:\\App\\orvpdf.exe", L"C:\\Jobs\\ann (S-1-5-21-9)\\r", L"r"));
}

// The cases trace the rule. Outside the service session the monitor starts as itself whatever
// tokens exist. Inside it, no caller token or a caller on the spooler's own account means refusal.
// A caller in a session other than 0 runs as that caller. A session-0 caller who owns the console
// token runs as the console user, and any other session-0 caller gets an unattended job.
TEST(MonitorLaunch, EachSituationHasItsWayAndNoneIsTheSpooler) {
    using orvmon::LaunchWay;
    struct Case {
        const char* situation;
        bool service;
        bool callerToken;
        bool callerIsSystem;
        unsigned long callerSession;
        bool consoleToken;
        bool consoleIsOwner;
        LaunchWay expected;
    } cases[] = {
        // Wine, or a spooler in the user's own session: start as ourselves.
        {"spooler in a user session", false, false, false, 0, false, false, LaunchWay::Direct},
        {"user session, tokens ignored", false, true, false, 3, true, false, LaunchWay::Direct},
        {"local user printed", true, true, false, 2, true, false, LaunchWay::AsCaller},
        {"local user printed, console is theirs too", true, true, false, 2, true, true,
         LaunchWay::AsCaller},
        {"remote user printed, someone else at the console", true, true, false, 0, true, false,
         LaunchWay::Unattended},
        {"remote user printed, nobody at the console", true, true, false, 0, false, false,
         LaunchWay::Unattended},
        {"the owner printed from session 0 and sits at the console", true, true, false, 0, true, true,
         LaunchWay::AsConsoleUser},
        // Never as the spooler: no caller, or the caller is its own account.
        {"no caller token, console user", true, false, false, 0, true, false, LaunchWay::Refuse},
        {"no caller token, nobody logged on", true, false, false, 0, false, false, LaunchWay::Refuse},
        {"a LocalSystem service printed", true, true, true, 0, true, true, LaunchWay::Refuse},
    };
    // A spooler outside session 0 that is LocalSystem all the same (or whose
    // account could not be read) starts nothing as itself.
    orvmon::LaunchFacts asSystem;
    // The table below never sets monitorIsLocalSystem; this separate check is what covers a
    // LocalSystem monitor.
    asSystem.monitorIsLocalSystem = true;
    EXPECT_EQ(LaunchWay::Refuse, orvmon::ChooseLaunch(asSystem));
    // A fresh LaunchFacts each pass keeps one case's facts from leaking into the next; the
    // situation text names a failing row.
    for (const Case& c : cases) {
        orvmon::LaunchFacts facts;
        facts.inServiceSession = c.service;
        facts.haveCallerToken = c.callerToken;
        facts.callerIsSpoolerAccount = c.callerIsSystem;
        facts.callerSession = c.callerSession;
        facts.haveConsoleToken = c.consoleToken;
        facts.consoleUserIsOwner = c.consoleIsOwner;
        EXPECT_EQ(c.expected, orvmon::ChooseLaunch(facts)) << c.situation;
    }
}

}  // namespace
