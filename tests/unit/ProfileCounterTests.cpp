// The per-profile counter: the file's text (first number, next number, a
// damaged file that must not make a number come twice), the exclusive open
// (a held file is waited for, then given up), and two processes taking
// numbers at the same moment, which must never get the same one.
#include "framework/Handles.h"
#include "framework/Text.h"
#include "settings/CounterFile.h"
#include "settings/ProfileCounter.h"

#include "TestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <thread>

namespace ts = testing_support;

namespace {

const std::string kGreek = "\xCE\x91\xCF\x81\xCF\x87\xCE\xB5\xCE\xAF\xCE\xBF";  // "Archive" in Greek
const std::string kEmoji = "\xF0\x9F\x93\x81";                                  // U+1F4C1, a folder

TEST(CounterFile, ARenameCarriesTheNumberOver) {
    const struct {
        std::string before;
        std::string from;
        std::string to;
        std::optional<std::string> after;
    } cases[] = {
        {"Work=7\r\nHome=3\r\n", "Work", "Office", "Home=3\r\nOffice=7\r\n"},
        // A line the new name already had (a profile of that name deleted
        // earlier): the larger number stays, so none comes twice.
        {"Work=7\r\nOffice=9\r\n", "Work", "Office", "Office=9\r\n"},
        {"Work=7\r\nOffice=2\r\n", "Work", kGreek, "Office=2\r\n" + kGreek + "=7\r\n"},
        {"\xEF\xBB\xBFgarbled\r\nwork=4\r\n", "work", "Work", "\xEF\xBB\xBFgarbled\r\nWork=4\r\n"},
        {"Home=3\r\n", "Work", "Office", std::nullopt},  // nothing to carry
        {"", "Work", "Office", std::nullopt},
        {"Work=7\r\n", "Work", "Off\nice", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RenamedCounterText(c.before, c.from, c.to), c.after) << c.before << " " << c.to;
    }
}

TEST(CounterFile, NextNumberAndTheTextThatRecordsIt) {
    const struct {
        std::string before;
        std::string profile;
        std::uint64_t number;
        std::string after;
    } cases[] = {
        {"", "Work", 1, "Work=1\r\n"},
        {"Work=7\r\n", "Work", 8, "Work=8\r\n"},
        {"Home=3\r\nWork=7\r\n", "Home", 4, "Home=4\r\nWork=7\r\n"},
        {"Home=3\n", "Work", 1, "Home=3\r\nWork=1\r\n"},
        {"Work=0007", "Work", 8, "Work=8\r\n"},
        // The name is all before the last '=', and compared exactly.
        {"a=b=5\r\n", "a=b", 6, "a=b=6\r\n"},
        {"work=5\r\n", "Work", 1, "work=5\r\nWork=1\r\n"},
        {"Work =5\r\n", "Work", 1, "Work =5\r\nWork=1\r\n"},
        {kGreek + "=4\r\n", kGreek, 5, kGreek + "=5\r\n"},
        {"", kEmoji + " x", 1, kEmoji + " x=1\r\n"},
        // An editor's byte-order mark stays; blank lines go; of several
        // lines of one profile the largest counts and one stays.
        {"\xEF\xBB\xBFWork=2\r\n", "Work", 3, "\xEF\xBB\xBFWork=3\r\n"},
        {"Work=2\r\n\r\n  \r\nHome=1\r\nWork=9\r\n", "Work", 10, "Work=10\r\nHome=1\r\n"},
        // Damaged lines stay as they are, and a profile without a line of
        // its own starts after the largest number they still show.
        {"W\xFFork=12\r\nHome=3\r\n", "Work", 13, "W\xFFork=12\r\nHome=3\r\nWork=13\r\n"},
        {"Work=12x\r\n", "Work", 13, "Work=12x\r\nWork=13\r\n"},
        {"garbage\r\n", "Work", 1, "garbage\r\nWork=1\r\n"},
        {"Home=3\r\nWork=4\r\n#7 99 x\r\n", "Work", 5, "Home=3\r\nWork=5\r\n#7 99 x\r\n"},
        {"Home=3\r\n#7 99 x\r\n", "Work", 100, "Home=3\r\n#7 99 x\r\nWork=100\r\n"},
        {std::string("Wo\0rk=20", 8), "Work", 21, std::string("Wo\0rk=20\r\nWork=21\r\n", 19)},
        // A run longer than any number written is no number.
        {"Work=1234567890123456789\r\n", "Work", 1, "Work=1234567890123456789\r\nWork=1\r\n"},
        {"Work=999999999999999998\r\n", "Work", 999999999999999999ULL, "Work=999999999999999999\r\n"},
    };
    for (const auto& c : cases) {
        const std::optional<CounterStep> step = NextProfileCounter(c.before, c.profile);
        ASSERT_TRUE(step.has_value()) << c.before;
        EXPECT_EQ(c.number, step->number) << c.before;
        EXPECT_EQ(c.after, step->fileBytes) << c.before;
    }
}

TEST(CounterFile, RefusesNamesThatCannotStandOnALineAndTheLastNumber) {
    const struct {
        std::string before;
        std::string profile;
    } cases[] = {
        {"", ""},
        {"", "a\r\nb=9"},
        {"", "tab\there"},
        {"", "W\xFFork"},
        {"Work=999999999999999999\r\n", "Work"},
        {"x=999999999999999999 damaged\r\n", "Work"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(NextProfileCounter(c.before, c.profile).has_value()) << c.profile;
    }
}

class ProfileCounterFile : public ::testing::Test {
protected:
    void SetUp() override { m_path = ts::MakeEmptyDir("counter") + "\\counters.txt"; }
    std::string m_path;
};

TEST_F(ProfileCounterFile, CountsEachProfileFromOneAcrossCalls) {
    EXPECT_EQ(1u, TakeProfileCounter(m_path, kGreek));
    EXPECT_EQ(2u, TakeProfileCounter(m_path, kGreek));
    EXPECT_EQ(1u, TakeProfileCounter(m_path, kEmoji));
    EXPECT_EQ(3u, TakeProfileCounter(m_path, kGreek));
    EXPECT_EQ(kGreek + "=3\r\n" + kEmoji + "=1\r\n", ts::ReadFileBytes(m_path));

    // A file the user emptied starts again at 1.
    ts::WriteFileBytes(m_path, "");
    EXPECT_EQ(1u, TakeProfileCounter(m_path, kGreek));

    EXPECT_FALSE(TakeProfileCounter(ts::TestDir() + "\\missing\\counters.txt", "Work").has_value());
    EXPECT_FALSE(TakeProfileCounter(m_path, "a\nb").has_value());
    EXPECT_EQ(kGreek + "=1\r\n", ts::ReadFileBytes(m_path));
}

TEST_F(ProfileCounterFile, AFileHeldByAnotherIsWaitedForThenGivenUp) {
    ts::WriteFileBytes(m_path, "Work=4\r\n");
    fw::FileHandle held(::CreateFileW(fw::Widen(m_path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
    ASSERT_TRUE(held.IsValid());
    EXPECT_FALSE(TakeProfileCounter(m_path, "Work", 200).has_value());

    // Let go while the next call waits: it gets the number.
    std::thread release([&held] {
        ::Sleep(300);
        held.Reset();
    });
    EXPECT_EQ(5u, TakeProfileCounter(m_path, "Work", 10000));
    release.join();
    EXPECT_EQ("Work=5\r\n", ts::ReadFileBytes(m_path));
}

TEST_F(ProfileCounterFile, AFileLargerThanACounterFileIsLeftAlone) {
    const std::string large = "Work=1\r\n" + std::string((1 << 20), 'x');
    ts::WriteFileBytes(m_path, large);
    EXPECT_FALSE(TakeProfileCounter(m_path, "Work").has_value());
    EXPECT_EQ(large, ts::ReadFileBytes(m_path));
}

std::vector<std::uint64_t> Numbers(const std::string& output) {
    std::vector<std::uint64_t> numbers;
    std::istringstream lines(output);
    std::uint64_t number = 0;
    while (lines >> number) numbers.push_back(number);
    return numbers;
}

// Two probes let loose at the same moment, once both are loaded, each
// taking kCount numbers, share them out: together exactly 1..2*kCount, none
// twice.
TEST_F(ProfileCounterFile, TwoProcessesAtOnceNeverGetTheSameNumber) {
    constexpr int kCount = 200;
    const std::string name = "orv-counter-" + std::to_string(::GetCurrentProcessId());
    fw::KernelHandle ready(::CreateSemaphoreW(nullptr, 0, 2, fw::Widen(name + "-ready").c_str()));
    fw::KernelHandle go(::CreateEventW(nullptr, TRUE, FALSE, fw::Widen(name + "-go").c_str()));
    ASSERT_TRUE(ready.IsValid() && go.IsValid());

    ts::ProcessGroup probes;
    const std::string probe = ts::BinaryDir() + "\\tests\\unit\\counter_probe.exe";
    const std::string commandLine = "\"" + probe + "\" \"" + m_path + "\" \"" + kGreek + kEmoji + "\" " +
                                    std::to_string(kCount) + " " + name;
    probes.Start(commandLine);
    probes.Start(commandLine);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(ready.Get(), 60000));
    ASSERT_TRUE(::SetEvent(go.Get()));
    const std::vector<ts::ProcessResult> results = probes.Wait(120000);

    std::multiset<std::uint64_t> all;
    for (const ts::ProcessResult& result : results) {
        ASSERT_TRUE(result.finished);
        ASSERT_EQ(0u, result.exitCode) << result.output;
        const std::vector<std::uint64_t> numbers = Numbers(result.output);
        ASSERT_EQ(static_cast<size_t>(kCount), numbers.size()) << result.output;
        // Each probe's own numbers rise.
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
        all.insert(numbers.begin(), numbers.end());
    }
    std::multiset<std::uint64_t> expected;
    for (std::uint64_t n = 1; n <= 2 * kCount; ++n) expected.insert(n);
    EXPECT_EQ(expected, all);
    EXPECT_EQ(kGreek + kEmoji + "=" + std::to_string(2 * kCount) + "\r\n", ts::ReadFileBytes(m_path));
}

}  // namespace
