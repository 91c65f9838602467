// The engine argument list and the temporary files of a conversion.
#include "TestSupport.h"
#include "job/conversion/CommandLineBuilder.h"
#include "job/input/TempFile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// Sizes a pointer array from GetCount, lets CopyArguments fill it, then copies each C string into
// a std::string so the tests compare text rather than pointers.
std::vector<std::string> Entries(const CCommandLineBuilder& builder) {
    std::vector<char*> pointers(static_cast<size_t>(builder.GetCount()));
    builder.CopyArguments(pointers.data());
    return std::vector<std::string>(pointers.begin(), pointers.end());
}

// AddCommandLine splits on blanks, while AddArgument keeps one entry verbatim, blanks included,
// and an empty argument still counts: 6 + 3 + 2 = 11 entries.
TEST(CommandLineBuilder, KeepsOrderAndTextExactly) {
    CCommandLineBuilder builder;
    builder.AddCommandLine("gs -dBATCH -dSAFER -DNOPAUSE -q -sDEVICE=pdfwrite");
    builder.AddArgument("-sOutputFile=C:\\My Files\\a b.pdf");
    builder.AddArgument("-sOwnerPassword= two  blanks ");
    builder.AddArgument("");
    builder.AddCommandLine("-c .setpdfwrite");
    EXPECT_EQ((std::vector<std::string>{"gs", "-dBATCH", "-dSAFER", "-DNOPAUSE", "-q",
                                        "-sDEVICE=pdfwrite", "-sOutputFile=C:\\My Files\\a b.pdf",
                                        "-sOwnerPassword= two  blanks ", "", "-c",
                                        ".setpdfwrite"}),
              Entries(builder));
    EXPECT_EQ(11, builder.GetCount());
}

TEST(CommandLineBuilder, OwnsPrivateCopies) {
    CCommandLineBuilder builder;
    std::string text = "-dPDFSETTINGS=/screen";
    builder.AddArgument(text);
    // Changing the caller's string after AddArgument must not change the stored entry, so the
    // builder has to keep its own copy.
    text[0] = 'X';
    char* pointer = nullptr;
    builder.CopyArguments(&pointer);
    EXPECT_STREQ("-dPDFSETTINGS=/screen", pointer);

    // Pointers stay valid while more entries are appended.
    for (int i = 0; i < 100; ++i) builder.AddArgument("more");
    // A pointer handed out earlier must survive 100 further appends, so entries cannot live in
    // storage that moves when the list grows.
    EXPECT_STREQ("-dPDFSETTINGS=/screen", pointer);
}

TEST(CommandLineBuilder, EmptyBuilderWritesNothing) {
    CCommandLineBuilder builder;
    EXPECT_EQ(0, builder.GetCount());
    // A recognisable non-null value shows that CopyArguments writes no slot when the count is
    // zero.
    char* sentinel = reinterpret_cast<char*>(0x1234);
    builder.CopyArguments(&sentinel);
    EXPECT_EQ(reinterpret_cast<char*>(0x1234), sentinel);
    EXPECT_EQ("", builder.GetTempFilePath());
}

// Reset must empty the list, forget the temp path and delete that file from disk.
TEST(CommandLineBuilder, ResetStartsAfreshAndDeletesTheTempFile) {
    CCommandLineBuilder builder;
    std::string path;
    ASSERT_TRUE(CreateTempFilePath(path));
    builder.AddCommandLine("gs -q");
    builder.SetTempFilePath(path);
    builder.Reset();
    EXPECT_EQ(0, builder.GetCount());
    EXPECT_EQ("", builder.GetTempFilePath());
    EXPECT_FALSE(testing_support::FileExists(path));
}

// Leaving the inner scope runs the destructor, which must remove the file named by
// SetTempFilePath.
TEST(CommandLineBuilder, DestructionDeletesTheTempFile) {
    std::string path;
    ASSERT_TRUE(CreateTempFilePath(path));
    {
        CCommandLineBuilder builder;
        builder.SetTempFilePath(path);
    }
    EXPECT_FALSE(testing_support::FileExists(path));
}

// The process-wide builder deletes its file at exit, also when the process
// ends after a failure (here: a non-zero exit status from main).
TEST(CommandLineBuilder, ProcessExitDeletesTheLastTempFile) {
    // A separate probe executable is needed because cleanup at exit can be seen only after a
    // process has ended.
    const std::string probe = testing_support::BinaryDir() + "\\tests\\unit\\builder_exit_probe.exe";
    for (const char* mode : {"ok", "fail"}) {
        auto result = testing_support::RunProcess("\"" + probe + "\" " + mode);
        ASSERT_TRUE(result.finished);
        // The fail run must end with status 3, so cleanup is also checked on a failing exit.
        EXPECT_EQ(std::string(mode) == "ok" ? 0u : 3u, result.exitCode);
        // The probe's first output line is the temp path it created; cutting at the first CR or LF
        // drops the line ending.
        std::string path = result.output.substr(0, result.output.find_first_of("\r\n"));
        ASSERT_FALSE(path.empty());
        EXPECT_FALSE(testing_support::FileExists(path)) << path;
    }
}

TEST(TempFile, TwoCallsGiveTwoDistinctEmptyFilesInTheTempFolder) {
    // TMP points the temp folder at a fresh directory so the two files made here are the only ones
    // in it; the last line restores the shared test folder.
    std::string folder = testing_support::MakeEmptyDir("temp-files");
    ::SetEnvironmentVariableA("TMP", folder.c_str());
    std::string first, second;
    ASSERT_TRUE(CreateTempFilePath(first));
    ASSERT_TRUE(CreateTempFilePath(second));
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        EXPECT_EQ(0u, testing_support::ReadFileBytes(path).size()) << path;
        std::string name = path.substr(path.rfind('\\') + 1);
        // Each name must start with ~or, end in .tmp in any case, and sit directly in the folder.
        EXPECT_EQ(0u, name.find("~or")) << name;
        EXPECT_EQ(0, ::lstrcmpiA(".tmp", name.substr(name.size() - 4).c_str())) << name;
        EXPECT_EQ(folder + "\\" + name, path);
    }
    EXPECT_EQ(2u, testing_support::ListFiles(folder).size());
    ::SetEnvironmentVariableA("TMP", (testing_support::TestDir() + "\\tmp").c_str());
}

// Only names shaped ~orv, hex process id, underscore, hex number, .tmp (extension in any case)
// give back an id; any other shape is refused, including an id wider than 32 bits.
TEST(TempFile, TheProcessIdIsReadBackFromOurNamesOnly) {
    struct Case {
        const char* name;
        bool ours;
        DWORD processId;
    };
    const Case cases[] = {
        {"~orv1a2b_3.tmp", true, 0x1a2b},
        {"~orvFFFFFFFF_0.TMP", true, 0xFFFFFFFF},
        {"~orv20_10.tmp", true, 0x20},
        {"~orv1A2B.tmp", false, 0},       // the system's own temporary names
        {"~orv_3.tmp", false, 0},         // no process id
        {"~orv12_.tmp", false, 0},        // no number
        {"~orv123456789_1.tmp", false, 0},  // more than 32 bits
        {"~orv12_3g.tmp", false, 0},
        {"~orv12_3.pdf", false, 0},
        {"other12_3.tmp", false, 0},
        {"~orv.tmp", false, 0},
    };
    for (const Case& c : cases) {
        DWORD processId = 0;
        EXPECT_EQ(c.ours, ProcessIdFromTempName(c.name, processId)) << c.name;
        if (c.ours) EXPECT_EQ(c.processId, processId) << c.name;
    }
    // A name made by CreateTempFilePath must parse back to the current process id.
    std::string path;
    ASSERT_TRUE(CreateTempFilePath(path));
    DWORD processId = 0;
    EXPECT_TRUE(ProcessIdFromTempName(path.substr(path.rfind('\\') + 1), processId)) << path;
    EXPECT_EQ(::GetCurrentProcessId(), processId);
}

// What a crash leaves is found by the process id in the name: only files of
// processes that have ended go, and a file still open stays.
TEST(TempFile, LeftoversOfEndedProcessesAreDeletedAndNothingElse) {
    const std::string folder = testing_support::MakeEmptyDir("leftovers");
    // An ended process: its id is known and it runs no more.
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION child = {};
    char commandLine[] = "cmd /c exit 0";
    ASSERT_TRUE(::CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &child));
    ::WaitForSingleObject(child.hProcess, 60000);
    // The wait above ensures the child has exited, so this id names a process that no longer runs.
    const DWORD endedId = child.dwProcessId;
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    // A running process other than this one: a child that waits.
    char waiting[] = "cmd /c ping -n 30 127.0.0.1";
    PROCESS_INFORMATION running = {};
    // The ping keeps this child running while the deletion is tried.
    ASSERT_TRUE(::CreateProcessA(nullptr, waiting, nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &running));
    auto name = [](DWORD id, int number) {
        char text[40];
        // Same shape the parser accepts, in lowercase hex: id 0x1a2b and number 3 give
        // ~orv1a2b_3.tmp.
        std::snprintf(text, sizeof text, "~orv%lx_%x.tmp", static_cast<unsigned long>(id), number);
        return std::string(text);
    };
    const std::string gone = name(endedId, 1), goneOpen = name(endedId, 2),
                      mine = name(::GetCurrentProcessId(), 3), alive = name(running.dwProcessId, 4);
    for (const std::string& file : {gone, goneOpen, mine, alive, std::string("~orvAB12.tmp"),
                                    std::string("keep.tmp")}) {
        testing_support::WriteFileBytes(folder + "\\" + file, "x");
    }
    // Sharing read access but not delete keeps goneOpen from being removed while this handle is
    // held.
    HANDLE held = ::CreateFileA((folder + "\\" + goneOpen).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    // Of the six files only gone qualifies: goneOpen is held open, mine and alive belong to
    // running processes, and the last two are not names the parser accepts.
    EXPECT_EQ(1, DeleteLeftoverTempFiles(folder));

    ::CloseHandle(held);
    ::TerminateProcess(running.hProcess, 0);
    ::CloseHandle(running.hThread);
    ::CloseHandle(running.hProcess);
    // The handle and the waiting child are released only after the call, so both were live while
    // it ran.
    std::vector<std::string> left = testing_support::ListFiles(folder);
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {goneOpen, mine, alive, "~orvAB12.tmp", "keep.tmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, left);
}

TEST(TempFile, FailsWithoutAUsableTemporaryFolder) {
    std::string missing = testing_support::TestDir() + "\\does-not-exist";
    ::SetEnvironmentVariableA("TMP", missing.c_str());
    // A failing call must leave the output string as it was.
    std::string path = "unchanged";
    EXPECT_FALSE(CreateTempFilePath(path));
    EXPECT_EQ("unchanged", path);

    // A TMP value longer than any path buffer must also fail.
    std::string tooLong = "C:\\" + std::string(600, 'x');
    ::SetEnvironmentVariableA("TMP", tooLong.c_str());
    EXPECT_FALSE(CreateTempFilePath(path));
    ::SetEnvironmentVariableA("TMP", (testing_support::TestDir() + "\\tmp").c_str());
}

}  // namespace
