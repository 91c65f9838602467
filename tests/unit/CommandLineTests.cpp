// The proposed output name and the splitting of command lines.
#include "TestSupport.h"
#include "job/input/JobInput.h"
#include "job/target/SaveAsPath.h"
#include "framework/FileDialog.h"
#include "framework/Text.h"

#include <gtest/gtest.h>

namespace {

// A whole command line, first element included, and the name OutputNameFromArguments should return
// for it.
struct OutputNameCase {
    const char* commandLine;
    const char* expected;
};

// The switch matches only in exact case, the first match wins even when empty (which gives the
// default out.pdf), and quotes are already gone after splitting.
const OutputNameCase kOutputNameCases[] = {
    {"orvpdf.exe \"-sOutputFile=C:\\My Docs\\a.pdf\"", "C:\\My Docs\\a.pdf"},
    {"orvpdf.exe -sOutputFile=report", "report"},
    {"orvpdf.exe -soutputfile=x.pdf", "out.pdf"},
    {"orvpdf.exe -sOutputFile= -sOutputFile=b.pdf", "out.pdf"},
    {"orvpdf.exe -sOutputFile=a.pdf -sOutputFile=b.pdf", "a.pdf"},
    {"orvpdf.exe", "out.pdf"},
    {"orvpdf.exe other -sOutputFile=later.pdf", "later.pdf"},
    {"orvpdf.exe \"-sOutputFile=Invoice 12\"", "Invoice 12"},
    {"orvpdf.exe -sOutputFile=\"quoted part\".pdf", "quoted part.pdf"},
    {"orvpdf.exe -sOutputFile=a\\\"b", "a\"b"},
    // The program's own path is visited too.
    {"-sOutputFile=self.pdf", "self.pdf"},
};

// The STARTUPINFO handle counts only with STARTF_USESTDHANDLES set and a value neither null nor
// INVALID_HANDLE_VALUE; otherwise the standard input passed in is returned, even when that is
// null.
TEST(JobInput, TheStartupHandleCountsOnlyWhenFlaggedAsAStandardHandle) {
    // Dummy values that are only compared, so each case shows which of the two handles was chosen.
    HANDLE const given = reinterpret_cast<HANDLE>(0x1234);
    HANDLE const standard = reinterpret_cast<HANDLE>(0x5678);
    const struct {
        const char* label;
        DWORD flags;
        HANDLE field;
        HANDLE standardInput;
        HANDLE expected;
    } cases[] = {
        {"flagged", STARTF_USESTDHANDLES, given, standard, given},
        {"flagged among others", STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW, given, standard,
         given},
        {"flagged but null", STARTF_USESTDHANDLES, nullptr, standard, standard},
        {"flagged but invalid", STARTF_USESTDHANDLES, INVALID_HANDLE_VALUE, standard, standard},
        {"a hot key in the field", STARTF_USEHOTKEY, given, standard, standard},
        {"no flags", 0, given, standard, standard},
        {"no standard input either", 0, given, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = c.flags;
        startup.hStdInput = c.field;
        EXPECT_EQ(c.expected, JobInputFromStartup(startup, c.standardInput)) << c.label;
    }
}

TEST(OutputName, FollowsTheCommandLineRules) {
    for (const OutputNameCase& c : kOutputNameCases) {
        EXPECT_EQ(c.expected, OutputNameFromArguments(fw::SplitCommandLine(c.commandLine)))
            << c.commandLine;
    }
}

// An oversized match is passed over and the search goes on, whereas an empty match stops it.
TEST(OutputName, AnArgumentTooLongForTheBufferIsSkipped) {
    std::string longName(300, 'n');
    std::string line = "orvpdf.exe -sOutputFile=" + longName + " -sOutputFile=short.pdf";
    EXPECT_EQ("short.pdf", OutputNameFromArguments(fw::SplitCommandLine(line)));

    // 246 + 13 = 259 bytes: the longest argument that still fits.
    std::string fitting(246, 'f');
    line = "orvpdf.exe -sOutputFile=" + fitting;
    EXPECT_EQ(fitting, OutputNameFromArguments(fw::SplitCommandLine(line)));
    // One character more no longer fits and, with no other match, gives out.pdf.
    line = "orvpdf.exe -sOutputFile=" + fitting + "x";
    EXPECT_EQ("out.pdf", OutputNameFromArguments(fw::SplitCommandLine(line)));
}

// The same rules through a real process started with those arguments.
TEST(OutputName, RealProcessSeesItsOwnCommandLine) {
    const std::string probe = testing_support::BinaryDir() + "\\tests\\unit\\output_name_probe.exe";
    const OutputNameCase cases[] = {
        {" \"-sOutputFile=C:\\My Docs\\a.pdf\"", "C:\\My Docs\\a.pdf"},
        {" -soutputfile=x.pdf", "out.pdf"},
        {" -sOutputFile= -sOutputFile=b.pdf", "out.pdf"},
        {" -sOutputFile=a.pdf -sOutputFile=b.pdf", "a.pdf"},
        {"", "out.pdf"},
    };
    for (const OutputNameCase& c : cases) {
        // The probe reads its own command line, so each case string starts with a blank that
        // separates it from the quoted program path.
        auto result = testing_support::RunProcess("\"" + probe + "\"" + c.commandLine);
        ASSERT_TRUE(result.finished) << c.commandLine;
        // The probe's standard output is a text stream: lines end with CR LF.
        EXPECT_EQ(std::string(c.expected) + "\r\n", result.output) << c.commandLine;
    }
}

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    using V = std::vector<std::string>;
    EXPECT_EQ((V{"gs", "-dBATCH", "-dSAFER", "-DNOPAUSE", "-q", "-sDEVICE=pdfwrite"}),
              fw::SplitCommandLine("gs -dBATCH -dSAFER -DNOPAUSE -q -sDEVICE=pdfwrite"));
    EXPECT_EQ((V{"-c", ".setpdfwrite"}), fw::SplitCommandLine("-c .setpdfwrite"));
    // A quoted part keeps its blanks and loses its quotes, and a tab separates like a blank.
    EXPECT_EQ((V{"C:\\Program Files\\x.exe", "a b", "c"}),
              fw::SplitCommandLine("\"C:\\Program Files\\x.exe\" \"a b\"\tc"));
}

TEST(Text, LastBackslashAndFolder) {
    EXPECT_EQ("C:\\Tools\\Pdf", fw::FolderOf("C:\\Tools\\Pdf\\orvpdf.exe"));
    // A bare name has no folder and yields the empty string.
    EXPECT_EQ("", fw::FolderOf("orvpdf.exe"));
    EXPECT_EQ(std::string::npos, fw::FindLastBackslash("no separators"));
    // The index counts from zero, so a three-character drive root has its backslash at 2.
    EXPECT_EQ(2u, fw::FindLastBackslash("C:\\"));
}

// A name starting with a drive letter and colon, or with two backslashes, stands alone; any other,
// a single leading backslash or a digit before a colon included, is joined to the folder with one
// backslash; .pdf is added unless the name ends in lowercase .pdf.
TEST(SaveAsProposal, FullPathsStandAloneOtherNamesFollowTheFolder) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"out.pdf", "D:\\PDF\\out.pdf"},
        {"Invoice 12", "D:\\PDF\\Invoice 12.pdf"},
        {"sub\\a.pdf", "D:\\PDF\\sub\\a.pdf"},
        {"\\a.pdf", "D:\\PDF\\\\a.pdf"},
        {"C:\\x\\y.pdf", "C:\\x\\y.pdf"},
        {"c:\\x\\y", "c:\\x\\y.pdf"},
        {"C:y.pdf", "C:y.pdf"},
        {"\\\\server\\share\\y.PDF", "\\\\server\\share\\y.PDF.pdf"},
        {"1:\\x.pdf", "D:\\PDF\\1:\\x.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ProposeSaveAsPath("D:\\PDF", c.name)) << c.name;
    }
}

// The Save As dialog refuses to open with a name Windows rejects: such a
// name is cleaned as silent mode cleans a title, a usable one stays.
TEST(SaveAsDialogName, CleansWhatAFileNameCannotHoldAndKeepsTheFolder) {
    // Characters a file name cannot hold become underscores; a folder is kept only when rooted at
    // a drive or share, so a relative one is flattened; a device name gets a leading underscore,
    // trailing dots and blanks go, and an empty name becomes out.pdf.
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"out.pdf", "out.pdf"},
        {"Quarterly report", "Quarterly report.pdf"},
        {"Q3: report", "Q3_ report.pdf"},
        {"a*b?c\"d<e>f|g.pdf", "a_b_c_d_e_f_g.pdf"},
        {"sub\\x/y.pdf", "sub_x_y.pdf"},
        {"C:\\Reports\\Q3: report.pdf", "C:\\Reports\\Q3_ report.pdf"},
        {"D:/out/Q3?.pdf", "D:/out/Q3_.pdf"},
        {"C:Q3|x", "C:Q3_x.pdf"},
        {"\\\\server\\share\\a:b", "\\\\server\\share\\a_b.pdf"},
        {"CON", "_CON.pdf"},
        {"trailing. . ", "trailing.pdf"},
        {"...", "out.pdf"},
        {"C:\\dir\\ .pdf", "C:\\dir\\out.pdf"},
        // Names in any script are kept (UTF-8), folders too.
        {"C:\\\xCE\xA6\xCE\xAC\xCE\xBA\xCE\xB5\xCE\xBB\xCE\xBF\xCF\x82\\\xE5\xA0\xB1\xE5\x91\x8A:.pdf",
         "C:\\\xCE\xA6\xCE\xAC\xCE\xBA\xCE\xB5\xCE\xBB\xCE\xBF\xCF\x82\\\xE5\xA0\xB1\xE5\x91\x8A_.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, SaveAsDialogName(c.name)) << c.name;
    }
    // A long name is cut so that the whole path stays below MAX_PATH UTF-16
    // units, whatever the script: ASCII, Japanese (three bytes, one unit
    // each) and emoji (four bytes, two units, never split).
    const std::string folder = "C:\\" + std::string(100, 'f') + "\\";
    const struct {
        std::string character;
        size_t units;
    } scripts[] = {{"n", 1}, {"\xE5\xA0\xB1", 1}, {"\xF0\x9F\x98\x80", 2}};
    for (const auto& script : scripts) {
        std::string name;
        for (int i = 0; i < 300; ++i) name += script.character;
        const std::string longName = SaveAsDialogName(folder + name);
        // With ASCII or Japanese the result must be exactly 259 units; with emoji it may be 258
        // when one more pair would not fit.
        EXPECT_GE(static_cast<size_t>(MAX_PATH - 1), fw::Utf16Length(longName)) << script.units;
        EXPECT_LE(static_cast<size_t>(MAX_PATH - script.units), fw::Utf16Length(longName));
        EXPECT_EQ(folder, longName.substr(0, folder.size()));
        EXPECT_TRUE(fw::EndsWith(longName, script.character + ".pdf")) << longName;
        EXPECT_TRUE(fw::IsUtf8(longName));
    }
}

TEST(FileDialogFilter, BarsBecomeTerminators) {
    // The explicit length 46 keeps the embedded NULs, which a plain literal conversion would stop
    // at; each bar becomes a NUL, so the closing double bar ends the list with two.
    EXPECT_EQ(std::string("PDF Files (*.pdf)\0*.pdf\0 All Files (*.*)\0*.*\0\0", 46),
              fw::FilterFromBars("PDF Files (*.pdf)|*.pdf| All Files (*.*)|*.*||"));
}

}  // namespace
