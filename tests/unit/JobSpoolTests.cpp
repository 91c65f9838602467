// The kept job: standard input is read once, to its end, and every later
// attempt at the conversion works from the kept copy.
#include "TestSupport.h"
#include "job/conversion/CommandLineBuilder.h"
#include "job/conversion/ConversionJob.h"
#include "job/input/DscHeader.h"
#include "job/input/JobInput.h"
#include "job/input/JobSpool.h"
#include "framework/File.h"
#include "settings/Singleton.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

using testing_support::FileExists;
using testing_support::ListFiles;
using testing_support::MakeEmptyDir;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Bytes a text copy would alter, and more than one 520-byte read.
std::string BinaryJob() {
    std::string job = "%!PS-Adobe-3.0\r\n%%Title: Kept\r\n%%EndComments\r\n";
    for (int i = 0; i < 300; ++i) job += std::string("\x1A\x00\r\x0D\n\xFF", 6);
    return job + "showpage\r\n";
}

fw::FileHandle OpenForReading(const std::string& path) {
    return fw::FileHandle(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
}

TEST(JobSpool, ReadsTheInputOnceAndKeepsItUntilDestroyed) {
    const std::string folder = MakeEmptyDir("spool-once");
    const std::string job = BinaryJob();
    WriteFileBytes(folder + "\\job.ps", job);
    fw::FileHandle input = OpenForReading(folder + "\\job.ps");
    ASSERT_TRUE(input.IsValid());

    std::string kept;
    {
        CJobSpool spool;
        ASSERT_TRUE(spool.Capture(input.Get()));
        EXPECT_TRUE(spool.IsComplete());
        EXPECT_EQ(job.size(), spool.Size());
        EXPECT_EQ(job, ReadFileBytes(spool.Path()));
        // Input rewound: a second read would double the job.
        ::SetFilePointer(input.Get(), 0, nullptr, FILE_BEGIN);
        ASSERT_TRUE(spool.Capture(input.Get()));
        EXPECT_EQ(job, ReadFileBytes(spool.Path()));
        kept = spool.Path();
    }
    EXPECT_FALSE(FileExists(kept));
}

TEST(JobSpool, WithoutATemporaryFolderNothingIsRead) {
    const std::string folder = MakeEmptyDir("spool-no-temp");
    WriteFileBytes(folder + "\\job.ps", "%!PS\nshowpage\n");
    fw::FileHandle input = OpenForReading(folder + "\\job.ps");
    CJobSpool spool;
    ::SetEnvironmentVariableA("TMP", (folder + "\\missing").c_str());
    EXPECT_FALSE(spool.Capture(input.Get()));
    ::SetEnvironmentVariableA("TMP", folder.c_str());
    ASSERT_TRUE(spool.Capture(input.Get()));
    EXPECT_EQ("%!PS\nshowpage\n", ReadFileBytes(spool.Path()));
    ::SetEnvironmentVariableA("TMP", (testing_support::TestDir() + "\\tmp").c_str());
}

TEST(JobSpool, OnlyABrokenPipeOrEndOfFileEndsTheJob) {
    const struct {
        DWORD error;
        bool end;
    } errors[] = {
        {ERROR_BROKEN_PIPE, true},         {ERROR_HANDLE_EOF, true},
        {ERROR_ACCESS_DENIED, false},      {ERROR_PIPE_NOT_CONNECTED, false},
        {ERROR_OPERATION_ABORTED, false},  {ERROR_INVALID_HANDLE, false},
        {ERROR_NO_SYSTEM_RESOURCES, false}, {ERROR_MORE_DATA, false},
    };
    for (const auto& e : errors) EXPECT_EQ(e.end, IsEndOfInput(e.error)) << e.error;

    // A pipe whose writer closed after the job: all of it, complete.
    const std::string job = BinaryJob();
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    fw::FileHandle reader(readEnd);
    {
        fw::FileHandle writer(writeEnd);
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(writer.Get(), job.data(), static_cast<DWORD>(job.size()), &written,
                                nullptr));
    }
    CJobSpool spool;
    ASSERT_TRUE(spool.Capture(reader.Get()));
    EXPECT_TRUE(spool.IsComplete());
    EXPECT_EQ(job, ReadFileBytes(spool.Path()));
}

// A handle that cannot be read (opened for writing only) fails the first
// read with ERROR_ACCESS_DENIED.
TEST(JobSpool, AnInputThatCannotBeReadIsAFailure) {
    const std::string folder = MakeEmptyDir("spool-unreadable");
    WriteFileBytes(folder + "\\job.ps", BinaryJob());
    fw::FileHandle input(::CreateFileA((folder + "\\job.ps").c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(input.IsValid());
    CJobSpool spool;
    try {
        spool.Capture(input.Get());
        ADD_FAILURE() << "a job that could not be read was taken as complete";
    } catch (const fw::CFileException& error) {
        EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), error.Error());
        EXPECT_EQ("standard input", error.Path());
    }
    EXPECT_FALSE(spool.IsComplete());
    EXPECT_EQ(0u, spool.Size());
}

// The job's writer goes away in the middle without closing its end: the
// server end of a named pipe is disconnected after part of the job, so the
// reader's next read fails with "pipe not connected", not "broken pipe".
TEST(JobSpool, AReadErrorInTheMiddleOfTheJobIsAFailure) {
    const std::string name = "\\\\.\\pipe\\orv-spool-" + std::to_string(::GetCurrentProcessId());
    fw::FileHandle server(::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                             PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr));
    ASSERT_TRUE(server.IsValid());
    fw::FileHandle client(::CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                        nullptr));
    ASSERT_TRUE(client.IsValid());
    const std::string part(1000, 'p');
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(server.Get(), part.data(), static_cast<DWORD>(part.size()), &written,
                            nullptr));
    // Capture reads the part and then waits for more; the disconnect ends
    // that wait.
    std::thread disconnect([&server] {
        ::Sleep(500);
        ::DisconnectNamedPipe(server.Get());
    });
    CJobSpool spool;
    DWORD error = 0;
    try {
        spool.Capture(client.Get());
    } catch (const fw::CFileException& e) {
        error = e.Error();
    }
    disconnect.join();
    EXPECT_NE(0u, error) << "a job cut off in the middle was taken as complete";
    EXPECT_FALSE(IsEndOfInput(error)) << error;
    EXPECT_FALSE(spool.IsComplete());
    EXPECT_LE(spool.Size(), part.size());
}

// The header rewrite fails after standard input was read; the next press of
// "Start Create PDF" converts the same job instead of reading the consumed
// input again.
TEST(JobSpool, ARetryAfterAFileErrorConvertsTheKeptJob) {
    const std::string folder = MakeEmptyDir("spool-retry");
    const std::string temp = MakeEmptyDir("spool-retry-temp");
    CSingleton::GetInstance().SetFolder(folder);
    ::SetEnvironmentVariableA("TMP", temp.c_str());
    const std::string job = BinaryJob();
    WriteFileBytes(folder + "\\job.ps", job);
    fw::FileHandle input = OpenForReading(folder + "\\job.ps");
    JobInputHandle = input.Get();

    ASSERT_TRUE(SpoolJobInput());
    ScanDscHeader();
    ::SetEnvironmentVariableA("TMP", (temp + "\\missing").c_str());
    EXPECT_THROW(RewriteDscHeader(), fw::CFileException);
    ::SetEnvironmentVariableA("TMP", temp.c_str());

    EngineOutcome outcome;
    ASSERT_TRUE(ConvertJobAndReplace(folder + "\\out.pdf", outcome));
    EXPECT_EQ(job.size(), outcome.spooledBytes);
    EXPECT_FALSE(outcome.emptyJob);
    const std::string rewritten = ReadFileBytes(GetCommandLineBuilder().GetTempFilePath());
    EXPECT_NE(std::string::npos, rewritten.find("%%Title: Kept\r\n"));
    EXPECT_EQ(job.substr(job.find("%%EndComments")),
              rewritten.substr(rewritten.find("%%EndComments")));
    // The kept job and the one rewritten copy; nothing else is left behind.
    EXPECT_EQ(2u, ListFiles(temp).size());

    // A preview after it works from the kept job: the rewritten copy of the
    // run before goes, so that none is left once the process ends.
    const std::string copy = GetCommandLineBuilder().GetTempFilePath();
    ASSERT_TRUE(SpoolJobInput());
    EXPECT_EQ(GetJobSpool().Path(), GetCommandLineBuilder().GetTempFilePath());
    EXPECT_FALSE(testing_support::FileExists(copy)) << copy;
    EXPECT_EQ(1u, ListFiles(temp).size());
    JobInputHandle = nullptr;
    ::SetEnvironmentVariableA("TMP", (testing_support::TestDir() + "\\tmp").c_str());
}

}  // namespace
