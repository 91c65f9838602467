// The kept job: standard input is read once, to its end, and every later
// attempt at the conversion works from the kept copy.
#include "TestSupport.h"
#include "job/CommandLineBuilder.h"
#include "job/ConversionJob.h"
#include "job/DscHeader.h"
#include "job/JobInput.h"
#include "job/JobSpool.h"
#include "framework/File.h"
#include "settings/Singleton.h"

#include <windows.h>

#include <gtest/gtest.h>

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
    ASSERT_TRUE(ConvertJob(folder + "\\out.pdf", outcome));
    EXPECT_EQ(job.size(), outcome.spooledBytes);
    EXPECT_FALSE(outcome.emptyJob);
    const std::string rewritten = ReadFileBytes(GetCommandLineBuilder().GetTempFilePath());
    EXPECT_NE(std::string::npos, rewritten.find("%%Title: Kept\r\n"));
    EXPECT_EQ(job.substr(job.find("%%EndComments")),
              rewritten.substr(rewritten.find("%%EndComments")));
    // The kept job and the one rewritten copy; nothing else is left behind.
    EXPECT_EQ(2u, ListFiles(temp).size());
    JobInputHandle = nullptr;
    ::SetEnvironmentVariableA("TMP", (testing_support::TestDir() + "\\tmp").c_str());
}

}  // namespace
