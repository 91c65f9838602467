// orvmon.dll driven as the spooler drives it, through the function table of
// InitializePrintMonitor2, with a stand-in application (stdin_recorder.exe)
// that records what it is handed and stays alive until released.
//
// What only Windows shows: the spooler there runs in session 0, so the
// monitor takes the printing user's token or the console user's (the
// choice is unit-tested in MonitorLogicTests). Here, as under Wine's
// in-process spooler, the monitor runs in the user's session and starts the
// application directly.
#include "monitor/MonitorKeys.h"

#include "TestSupport.h"

#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ts = testing_support;

namespace {

// A PostScript job as Wine's PostScript driver wrote it for the printing
// program of the printer's end-to-end test (two pages, two fonts, accented
// text, a filled shape, a bitmap).
const char kDriverJob[] = ORV_DRIVER_JOB;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring MonitorKeyPath() {
    return std::wstring(orvmon::kMonitorsKey) + L"\\" + orvmon::kMonitorName;
}

void SetMonitorValue(const wchar_t* name, const std::wstring& value) {
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, MonitorKeyPath().c_str(), name, REG_SZ,
                                value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));
}

std::string ReadUtf16File(const std::string& path) {
    const std::string bytes = ts::ReadFileBytes(path);
    std::string narrow;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned code = static_cast<unsigned char>(bytes[i]) |
                              static_cast<unsigned char>(bytes[i + 1]) << 8;
        narrow += code < 0x80 ? static_cast<char>(code) : '?';
    }
    return narrow;
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

class MonitorHost : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = ::LoadLibraryW(Wide(ts::BinaryDir() + "\\tests\\seams\\orvmon.dll").c_str());
        ASSERT_NE(nullptr, module_) << ::GetLastError();
        using Init = LPMONITOR2(WINAPI*)(PMONITORINIT, PHANDLE);
        auto init = reinterpret_cast<Init>(
            reinterpret_cast<void*>(::GetProcAddress(module_, "InitializePrintMonitor2")));
        ASSERT_NE(nullptr, init);
        MONITORINIT info = {};
        info.cbSize = sizeof(info);
        info.bLocal = TRUE;
        table_ = init(&info, &monitor_);
        ASSERT_NE(nullptr, table_);
        ASSERT_NE(nullptr, monitor_);

        records_ = ts::MakeEmptyDir("records");
        ::SetEnvironmentVariableW(L"ORV_RECORD_DIR", Wide(records_).c_str());
        appFolder_ = ts::MakeEmptyDir("app folder");
        ::CopyFileW(Wide(ts::BinaryDir() + "\\tests\\monitor\\stdin_recorder.exe").c_str(),
                    Wide(appFolder_ + "\\orvpdf.exe").c_str(), FALSE);
        SetMonitorValue(orvmon::kApplicationValue, Wide(appFolder_ + "\\orvpdf.exe"));
        SetMonitorValue(orvmon::kArgumentsValue, L"/silent");
        // The monitor's own folders, made by it as it would below ProgramData.
        spool_ = ts::TestDir() + "\\spool";
        logs_ = ts::TestDir() + "\\logs";
        ::RemoveDirectoryW(Wide(spool_).c_str());
        ::DeleteFileW(Wide(logs_ + "\\orvmon.log").c_str());
        SetMonitorValue(orvmon::kSpoolFolderValue, Wide(spool_));
        SetMonitorValue(orvmon::kLogFolderValue, Wide(logs_));
    }

    std::vector<std::string> SpoolFiles() const { return ts::ListFiles(spool_); }
    std::string MonitorLog() const { return ts::ReadFileBytes(logs_ + "\\orvmon.log"); }

    void TearDown() override {
        // Lets every stand-in still waiting end, and waits for their spool
        // files to go, so the next case starts with an empty spool folder.
        ts::WriteFileBytes(records_ + "\\release", "");
        WaitFor([&] { return RecordsEndingWith(".done").size() == RecordsEndingWith(".args").size(); }, 30000);
        WaitFor([&] { return SpoolFiles().empty(); }, 10000);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, MonitorKeyPath().c_str());
        if (module_) ::FreeLibrary(module_);
    }

    HANDLE Open(const wchar_t* portName = L"ORVPDF:") {
        HANDLE port = nullptr;
        std::wstring name = portName;
        EXPECT_TRUE(table_->pfnOpenPort(monitor_, &name[0], &port));
        return port;
    }

    // What set-up writes for a printer bound to a profile.
    static void BindPort(const std::wstring& port, const wchar_t* printer, const std::wstring& profile) {
        const std::wstring key = MonitorKeyPath() + L"\\Ports\\" + port;
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), orvmon::kPortPrinterValue, REG_SZ,
                                                   printer, static_cast<DWORD>((wcslen(printer) + 1) * 2)));
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), orvmon::kPortProfileValue, REG_SZ,
                                    profile.c_str(), static_cast<DWORD>((profile.size() + 1) * 2)));
    }

    // Prints a small job on `port` and returns the command line the
    // stand-in application was started with.
    std::string PrintAndRecord(const wchar_t* portName, const wchar_t* document) {
        const size_t before = RecordsEndingWith(".args").size();
        HANDLE port = Open(portName);
        EXPECT_TRUE(Start(table_, port, document));
        WriteInPieces(port, "%!PS\n", {5});
        EXPECT_TRUE(table_->pfnEndDocPort(port)) << ::GetLastError();
        table_->pfnClosePort(port);
        if (!WaitFor([&] { return RecordsEndingWith(".args").size() == before + 1; }, 30000)) return {};
        for (const std::string& pid : RecordsEndingWith(".args")) {
            const std::string args = ReadUtf16File(records_ + "\\" + pid + ".args");
            const std::wstring wanted = std::wstring(L"-sDocumentName=") + document + L"\"";
            if (args.find(std::string(wanted.begin(), wanted.end())) != std::string::npos) return args;
        }
        return {};
    }

    static BOOL Start(const MONITOR2* table, HANDLE port, const wchar_t* document) {
        DOC_INFO_1W doc = {};
        std::wstring name = document;
        doc.pDocName = &name[0];
        // Wine gives no printer name and job 0; so does this host.
        return table->pfnStartDocPort(port, nullptr, 0, 1, reinterpret_cast<BYTE*>(&doc));
    }

    // Writes `job` in pieces of the given sizes, in turn, as a driver does.
    void WriteInPieces(HANDLE port, const std::string& job, const std::vector<size_t>& sizes) {
        size_t at = 0, turn = 0;
        while (at < job.size()) {
            const size_t piece = std::min(sizes[turn++ % sizes.size()], job.size() - at);
            DWORD written = 0;
            ASSERT_TRUE(table_->pfnWritePort(port, reinterpret_cast<BYTE*>(const_cast<char*>(job.data() + at)),
                                             static_cast<DWORD>(piece), &written));
            ASSERT_EQ(piece, written);
            at += piece;
        }
    }

    std::vector<std::string> RecordsEndingWith(const std::string& suffix) {
        std::vector<std::string> found;
        for (const std::string& name : ts::ListFiles(records_)) {
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                found.push_back(name.substr(0, name.size() - suffix.size()));
            }
        }
        return found;
    }

    HMODULE module_ = nullptr;
    LPMONITOR2 table_ = nullptr;
    HANDLE monitor_ = nullptr;
    std::string records_;
    std::string appFolder_;
    std::string spool_;
    std::string logs_;
};

TEST_F(MonitorHost, DriverJobReachesTheApplicationByteForByteAndEndDocPortDoesNotWait) {
    const std::string job = ts::ReadFileBytes(kDriverJob);
    ASSERT_GT(job.size(), 1000u);
    HANDLE port = Open();
    ASSERT_TRUE(Start(table_, port, L"Q3: report? draft"));
    WriteInPieces(port, job, {1, 4096, 517, 65536, 3});

    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(table_->pfnEndDocPort(port)) << ::GetLastError();
    const auto took = std::chrono::steady_clock::now() - before;
    // The stand-in waits up to 60 s for the release, which comes only below:
    // an EndDocPort that waited for it would take all of that.
    EXPECT_LT(took, std::chrono::seconds(30)) << "EndDocPort waited for the application";
    EXPECT_TRUE(table_->pfnClosePort(port));

    ASSERT_TRUE(WaitFor([&] { return RecordsEndingWith(".args").size() == 1; }, 30000));
    const std::string pid = RecordsEndingWith(".args")[0];
    // Still waiting for the release: EndDocPort returned while it ran.
    EXPECT_TRUE(RecordsEndingWith(".done").empty());
    EXPECT_TRUE(job == ts::ReadFileBytes(records_ + "\\" + pid + ".stdin")) << "job not handed over byte for byte";
    const std::string args = ReadUtf16File(records_ + "\\" + pid + ".args");
    EXPECT_NE(std::string::npos, args.find("orvpdf.exe\" /silent \"-sOutputFile=Q3_ report_ draft\""))
        << args;

    ts::WriteFileBytes(records_ + "\\release", "");
    ASSERT_TRUE(WaitFor([&] { return RecordsEndingWith(".done").size() == 1; }, 30000));
    // The spool file was the child's standard input, opened delete-on-close:
    // gone once the child has ended.
    EXPECT_TRUE(WaitFor([&] { return SpoolFiles().empty(); }, 10000))
        << SpoolFiles().size() << " files left in the spool folder";
    EXPECT_TRUE(ts::ListFiles(ts::TestDir() + "\\tmp").empty()) << "nothing in the temporary folder";
}

TEST_F(MonitorHost, JobsPrintedInARowEachStartTheirOwnApplication) {
    const std::string jobs[] = {"%!PS first job\n", "%!PS second job, longer\n" + std::string(70000, 'x')};
    for (const std::string& job : jobs) {
        HANDLE port = Open();
        ASSERT_TRUE(Start(table_, port, L"doc"));
        WriteInPieces(port, job, {4096});
        ASSERT_TRUE(table_->pfnEndDocPort(port));
        table_->pfnClosePort(port);
    }
    ASSERT_TRUE(WaitFor([&] { return RecordsEndingWith(".args").size() == 2; }, 30000));
    std::vector<std::string> received;
    for (const std::string& pid : RecordsEndingWith(".args")) {
        received.push_back(ts::ReadFileBytes(records_ + "\\" + pid + ".stdin"));
    }
    std::sort(received.begin(), received.end());
    EXPECT_EQ(jobs[0], received[0]);
    EXPECT_EQ(jobs[1], received[1]);
}

TEST_F(MonitorHost, JobThatCannotBeHandedOverFailsWithItsCodeAndALogLine) {
    // Missing: refused at StartDocPort, before the job is spooled.
    SetMonitorValue(orvmon::kApplicationValue, Wide(appFolder_ + "\\missing.exe"));
    HANDLE port = Open();
    EXPECT_FALSE(Start(table_, port, L"lost job"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), ::GetLastError());
    table_->pfnClosePort(port);

    // Present but no program: refused when it is started, at EndDocPort.
    ts::WriteFileBytes(appFolder_ + "\\broken.exe", "this is no program");
    SetMonitorValue(orvmon::kApplicationValue, Wide(appFolder_ + "\\broken.exe"));
    port = Open();
    ASSERT_TRUE(Start(table_, port, L"broken job"));
    WriteInPieces(port, "%!PS\n", {5});
    EXPECT_FALSE(table_->pfnEndDocPort(port));
    const DWORD error = ::GetLastError();
    EXPECT_NE(static_cast<DWORD>(ERROR_SUCCESS), error);
    table_->pfnClosePort(port);

    const std::string log = MonitorLog();
    EXPECT_NE(std::string::npos, log.find("printed: lost job\tthe application is missing")) << log;
    EXPECT_NE(std::string::npos,
              log.find("printed: broken job\tCreateProcess failed (error " + std::to_string(error) + ")"))
        << log;
    EXPECT_TRUE(SpoolFiles().empty());
}

TEST_F(MonitorHost, FullDiskDropsTheJobAndFailsItsEnd) {
    // Through the seam: the spool file may not grow past 10 bytes, as on a
    // full disk (which only a real volume shows).
    ::SetEnvironmentVariableW(L"ORVPDF_TEST_SPOOL_LIMIT", L"10");
    HANDLE port = Open();
    ASSERT_TRUE(Start(table_, port, L"big job"));
    DWORD written = 1;
    char piece[8] = "%!PS-Ad";
    EXPECT_TRUE(table_->pfnWritePort(port, reinterpret_cast<BYTE*>(piece), 8, &written));
    EXPECT_FALSE(table_->pfnWritePort(port, reinterpret_cast<BYTE*>(piece), 8, &written));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), ::GetLastError());
    EXPECT_EQ(0u, written);
    EXPECT_FALSE(table_->pfnEndDocPort(port));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), ::GetLastError());
    table_->pfnClosePort(port);
    ::SetEnvironmentVariableW(L"ORVPDF_TEST_SPOOL_LIMIT", nullptr);

    // Nothing was started, the spool file is gone, and the log says why.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(RecordsEndingWith(".args").empty());
    EXPECT_TRUE(SpoolFiles().empty());
    EXPECT_NE(std::string::npos, MonitorLog().find("printed: big job\tWriteFile of the spool file failed (error 112)"));
}

// Many users printing at once, as on a print server: 8 users on threads of
// their own, 25 jobs each, interleaved, of a few bytes to 24 MB, one of
// them refused by the application. Every job must reach the application
// exactly once, byte for byte, under its own document name; EndDocPort
// must return while that application still runs (it holds until this test
// releases it, so an EndDocPort that waited would never return before the
// release); the spool folder ends empty and the log has one line a job.
TEST_F(MonitorHost, EightUsersPrintingTwentyFiveJobsEachLoseAndMixNothing) {
    constexpr int kUsers = 8, kJobs = 25;
    auto documentOf = [](int user, int job) { return "user" + std::to_string(user) + " job" + std::to_string(job); };
    auto contentOf = [](int user, int job) {
        static const size_t kSizes[] = {6, 1024, 65543, 300000, 2 * 1024 * 1024};
        size_t size = kSizes[job % 5];
        if (user == 0 && job == kJobs - 1) size = 24 * 1024 * 1024;
        const std::string mark = "[" + std::to_string(user) + "," + std::to_string(job) + "]";
        std::string content = user == 1 && job == 10 ? "%%Refuse " + mark : mark;
        while (content.size() < size) content += mark;
        content.resize(size);
        return content;
    };

    std::mutex lock;
    std::vector<std::string> problems;
    std::map<std::string, std::string> pidOfDocument;  // from the records seen so far
    std::set<std::string> seen;
    auto problem = [&](const std::string& text) {
        std::lock_guard<std::mutex> guard(lock);
        problems.push_back(text);
    };
    // Takes in the records not read yet: the document each stand-in got.
    auto readRecords = [&] {
        std::lock_guard<std::mutex> guard(lock);
        for (const std::string& pid : RecordsEndingWith(".args")) {
            if (seen.count(pid)) continue;
            // The stand-in holds the file alone while it writes it: read
            // once it has let go.
            std::string args;
            try {
                args = ReadUtf16File(records_ + "\\" + pid + ".args");
            } catch (const std::exception&) {
                continue;
            }
            const size_t at = args.find("-sDocumentName=");
            const size_t end = at == std::string::npos ? at : args.find('"', at);
            if (end == std::string::npos) continue;
            seen.insert(pid);
            const std::string name = args.substr(at, end + 1 - at);
            if (pidOfDocument.count(name)) problems.push_back("handed over twice: " + name);
            pidOfDocument[name] = pid;
        }
    };
    // The pid of the stand-in that got `document`, once its record is there.
    auto pidFor = [&](const std::string& document) {
        const std::string wanted = "-sDocumentName=" + document + "\"";
        for (int waited = 0; waited < 60000; waited += 20) {
            readRecords();
            {
                std::lock_guard<std::mutex> guard(lock);
                const auto found = pidOfDocument.find(wanted);
                if (found != pidOfDocument.end()) return found->second;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::string();
    };

    std::atomic<long long> longestEndDoc{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> users;
    for (int user = 0; user < kUsers; ++user) {
        users.emplace_back([&, user] {
            for (int job = 0; job < kJobs; ++job) {
                const std::string document = documentOf(user, job);
                const std::string content = contentOf(user, job);
                HANDLE port = nullptr;
                wchar_t portName[] = L"ORVPDF:";
                if (!table_->pfnOpenPort(monitor_, portName, &port) ||
                    !Start(table_, port, Wide(document).c_str())) {
                    problem("could not start " + document);
                    continue;
                }
                size_t at = 0;
                bool written = true;
                while (at < content.size() && written) {
                    const DWORD piece = static_cast<DWORD>(std::min<size_t>(at % 3 ? 65536 : 4093, content.size() - at));
                    DWORD done = 0;
                    written = table_->pfnWritePort(port, reinterpret_cast<BYTE*>(const_cast<char*>(content.data() + at)),
                                                   piece, &done) && done == piece;
                    at += piece;
                }
                const auto before = std::chrono::steady_clock::now();
                const bool ended = table_->pfnEndDocPort(port);
                const long long took = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - before).count();
                table_->pfnClosePort(port);
                long long longest = longestEndDoc.load();
                while (took > longest && !longestEndDoc.compare_exchange_weak(longest, took)) {}
                if (!written || !ended) {
                    problem("not handed over: " + document);
                    continue;
                }
                const std::string pid = pidFor(document);
                if (pid.empty()) {
                    problem("never arrived: " + document);
                    continue;
                }
                // Still held: EndDocPort returned while the application ran.
                if (ts::FileExists(records_ + "\\" + pid + ".done")) problem("EndDocPort waited: " + document);
                ts::WriteFileBytes(records_ + "\\release-" + pid, "");
            }
        });
    }
    for (std::thread& user : users) user.join();
    ASSERT_TRUE(WaitFor([&] { return RecordsEndingWith(".done").size() >= kUsers * kJobs; }, 120000))
        << RecordsEndingWith(".done").size() << " of " << kUsers * kJobs << " ended";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d jobs of %d users in %.1f s: %.1f jobs per second; longest EndDocPort %lld ms\n",
                kUsers * kJobs, kUsers, seconds, kUsers * kJobs / seconds, longestEndDoc.load());
    EXPECT_EQ(std::vector<std::string>{}, problems);

    EXPECT_EQ(static_cast<size_t>(kUsers * kJobs), RecordsEndingWith(".args").size()) << "one application a job";
    readRecords();
    const std::string log = MonitorLog();
    for (int user = 0; user < kUsers; ++user) {
        for (int job = 0; job < kJobs; ++job) {
            const std::string document = documentOf(user, job);
            const auto found = pidOfDocument.find("-sDocumentName=" + document + "\"");
            ASSERT_NE(found, pidOfDocument.end()) << document;
            EXPECT_TRUE(ts::ReadFileBytes(records_ + "\\" + found->second + ".stdin") == contentOf(user, job))
                << document << " not byte for byte";
            const std::string line = "printed: " + document + "\thanded over to process ";
            size_t count = 0;
            for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
            EXPECT_EQ(1u, count) << document << " in the log";
        }
    }
    size_t lines = 0;
    for (char c : log) lines += c == '\n';
    EXPECT_EQ(static_cast<size_t>(kUsers * kJobs), lines) << "one line a job";
    EXPECT_TRUE(WaitFor([&] { return SpoolFiles().empty(); }, 30000)) << SpoolFiles().size() << " spool files left";
}

TEST_F(MonitorHost, PortTableAnswersTheSpoolersOtherQuestions) {
    for (DWORD level : {1u, 2u}) {
        DWORD needed = 0, returned = 0;
        EXPECT_FALSE(table_->pfnEnumPorts(monitor_, nullptr, level, nullptr, 0, &needed, &returned));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), ::GetLastError());
        std::vector<BYTE> buffer(needed);
        ASSERT_TRUE(table_->pfnEnumPorts(monitor_, nullptr, level, buffer.data(), needed, &needed, &returned));
        ASSERT_EQ(1u, returned);
        const wchar_t* name = level == 1 ? reinterpret_cast<PORT_INFO_1W*>(buffer.data())->pName
                                         : reinterpret_cast<PORT_INFO_2W*>(buffer.data())->pPortName;
        EXPECT_STREQ(L"ORVPDF:", name);
        if (level == 2) {
            EXPECT_STREQ(orvmon::kMonitorName, reinterpret_cast<PORT_INFO_2W*>(buffer.data())->pMonitorName);
        }
    }
    HANDLE port = nullptr;
    wchar_t other[] = L"LPT1:";
    EXPECT_FALSE(table_->pfnOpenPort(monitor_, other, &port));

    wchar_t notOurs[] = L"ORVPDF1:";
    EXPECT_FALSE(table_->pfnOpenPort(monitor_, notOurs, &port));
    DWORD needed = 1;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER),
              table_->pfnXcvDataPort(nullptr, L"MonitorUI", nullptr, 0, nullptr, 0, &needed));
}

// A printer bound to a profile prints to a port of its own: its jobs start
// the application with that profile, the main port's without one, and a
// profile that cannot be used starts the dialog, with a line in the log.
TEST_F(MonitorHost, ABoundPortStartsTheApplicationWithItsProfile) {
    const std::wstring greek = L"\u0391\u03c1\u03c7\u03b5\u03af\u03bf 2024";
    BindPort(L"ORVPDF2:", L"ORV PDF Creator (Archive)", L"Archive");
    BindPort(L"ORVPDF3:", L"Greek", greek);
    BindPort(L"ORVPDF4:", L"Tampered", L"x\" /silent \"-sOutputFile=C:\\evil");

    std::string args = PrintAndRecord(L"ORVPDF2:", L"archived");
    EXPECT_NE(std::string::npos, args.find("orvpdf.exe\" \"/profile=Archive\" /silent \"-sOutputFile=archived\""))
        << args;
    args = PrintAndRecord(L"orvpdf3:", L"greek");
    EXPECT_NE(std::string::npos, args.find("orvpdf.exe\" \"/profile=?????? 2024\" /silent")) << args;
    args = PrintAndRecord(L"ORVPDF:", L"main");
    EXPECT_EQ(std::string::npos, args.find("/profile")) << args;
    EXPECT_NE(std::string::npos, args.find("orvpdf.exe\" /silent \"-sOutputFile=main\"")) << args;

    args = PrintAndRecord(L"ORVPDF4:", L"tampered");
    EXPECT_NE(std::string::npos, args.find("orvpdf.exe\" \"-sOutputFile=tampered\" \"-sDocumentName=tampered\""))
        << args;
    EXPECT_EQ(std::string::npos, args.find("evil")) << args;
    EXPECT_EQ(std::string::npos, args.find("/silent")) << args;
    // A port whose key is gone (removed while a job was on its way).
    args = PrintAndRecord(L"ORVPDF5:", L"unbound");
    EXPECT_EQ(std::string::npos, args.find("/profile")) << args;
    const std::string log = MonitorLog();
    EXPECT_NE(std::string::npos, log.find("printed: tampered\tthe printer's profile is not used (the port's "
                                          "profile is refused: A profile name cannot hold"))
        << log;
    EXPECT_NE(std::string::npos, log.find("printed: unbound\tthe printer's profile is not used (the port names no "
                                          "profile)"))
        << log;
}

TEST_F(MonitorHost, TheSpoolerListsEveryBoundPortAndHearsOfNewOnes) {
    BindPort(L"ORVPDF2:", L"Archive printer", L"Archive");
    BindPort(L"ORVPDF7:", L"Invoices", L"Invoices");
    BindPort(L"LPT9:", L"Planted", L"Archive");  // a key not named as a port of ours
    DWORD needed = 0, returned = 0;
    EXPECT_FALSE(table_->pfnEnumPorts(monitor_, nullptr, 1, nullptr, 0, &needed, &returned));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(table_->pfnEnumPorts(monitor_, nullptr, 1, buffer.data(), needed, &needed, &returned));
    std::set<std::wstring> listed;
    for (DWORD i = 0; i < returned; ++i) listed.insert(reinterpret_cast<PORT_INFO_1W*>(buffer.data())[i].pName);
    EXPECT_EQ((std::set<std::wstring>{L"ORVPDF:", L"ORVPDF2:", L"ORVPDF7:"}), listed);

    // Set-up tells the spooler of a port it has written the key of; the
    // monitor agrees to nothing else, and only to an administrator.
    struct Case {
        const char* situation;
        ACCESS_MASK granted;
        const wchar_t* command;
        std::wstring port;
        DWORD expected;
    } cases[] = {
        {"a port set up", SERVER_ACCESS_ADMINISTER, L"AddPort", L"ORVPDF7:", ERROR_SUCCESS},
        {"no key", SERVER_ACCESS_ADMINISTER, L"AddPort", L"ORVPDF8:", ERROR_UNKNOWN_PORT},
        {"not ours", SERVER_ACCESS_ADMINISTER, L"AddPort", L"LPT9:", ERROR_INVALID_PARAMETER},
        {"the main port", SERVER_ACCESS_ADMINISTER, L"AddPort", L"ORVPDF:", ERROR_INVALID_PARAMETER},
        {"not an administrator", SERVER_ACCESS_ENUMERATE, L"AddPort", L"ORVPDF7:", ERROR_ACCESS_DENIED},
        {"removed", SERVER_ACCESS_ADMINISTER, L"DeletePort", L"ORVPDF2:", ERROR_SUCCESS},
        {"a name longer than any of ours", SERVER_ACCESS_ADMINISTER, L"AddPort",
         L"ORVPDF7:" + std::wstring(5000, L'x'), ERROR_INVALID_PARAMETER},
        {"another question", SERVER_ACCESS_ADMINISTER, L"MonitorUI", L"", ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        HANDLE xcv = nullptr;
        ASSERT_TRUE(table_->pfnXcvOpenPort(monitor_, nullptr, c.granted, &xcv)) << c.situation;
        std::wstring data = c.port;
        DWORD outNeeded = 1;
        EXPECT_EQ(c.expected, table_->pfnXcvDataPort(xcv, c.command, reinterpret_cast<BYTE*>(&data[0]),
                                                     static_cast<DWORD>((data.size() + 1) * 2), nullptr, 0,
                                                     &outNeeded))
            << c.situation;
        EXPECT_EQ(0u, outNeeded) << c.situation;
        EXPECT_TRUE(table_->pfnXcvClosePort(xcv));
    }
}

}  // namespace
