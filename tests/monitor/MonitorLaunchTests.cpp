// The monitor's launch code starting a real process (launch_probe.exe),
// which reports what it was given: as the user of a cut-down token on a
// window station of its own, with the spool file as the only handle it
// inherits and the user's environment instead of ours.
//
// What only Windows shows: there the token is another user's, the window
// station's access list keeps every other session out, and the spooler's
// thread impersonates the printing user. Wine's CreateProcessAsUserW starts
// the process with the caller's own token whatever it is given (measured:
// the probe reports every privilege of Wine's administrator), so the cut-down
// token is checked itself, and the probe reports the rest: its window
// station, its input, the handles and the environment it got. Wine also
// accepts a new integrity level for a token without keeping it, so only the
// level chosen is tested (MonitorLogicTests).
#include "monitor/PrivateDesktop.h"
#include "monitor/ProcessLaunch.h"
#include "monitor/UserToken.h"

#include "framework/Text.h"

#include "TestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ts = testing_support;

namespace {

using Kernel = fw::UniqueHandle<fw::KernelHandleTraits>;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::map<std::string, std::string> ReadProbe(const std::string& folder) {
    std::map<std::string, std::string> fields;
    const std::string text = ts::ReadFileBytes(folder + "\\probe.txt");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return fields;
}

// A file of `size` bytes opened for reading; inheritable when asked.
Kernel OpenFileOfSize(const std::string& path, size_t size, bool inheritable, const std::string& content = "") {
    std::string bytes = content;
    bytes.resize(size, 'x');
    ts::WriteFileBytes(path, bytes);
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), nullptr, inheritable ? TRUE : FALSE};
    return Kernel(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                &attributes, OPEN_EXISTING, 0, nullptr));
}

std::vector<BYTE> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    DWORD size = 0;
    ::GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size)) return {};
    return buffer;
}

// The names of every privilege a token holds, switched on or not.
std::set<std::wstring> PrivilegesOf(HANDLE token) {
    std::set<std::wstring> names;
    const std::vector<BYTE> buffer = TokenInformation(token, TokenPrivileges);
    if (buffer.empty()) return {L"(unreadable)"};
    const auto* list = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < list->PrivilegeCount; ++i) {
        LUID luid = list->Privileges[i].Luid;
        wchar_t name[128] = {};  // privilege names are short; a longer one is refused
        DWORD length = 128;
        names.insert(::LookupPrivilegeNameW(nullptr, &luid, name, &length) ? name : L"(unnamed)");
    }
    return names;
}

class MonitorLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        ::SetEnvironmentVariableW(L"ORV_PROBE_MARK", L"1");
        folder_ = ts::MakeEmptyDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        spool_ = OpenFileOfSize(folder_ + "\\spool.tmp", 11, false, "%!PS job 1\n");
        other_ = OpenFileOfSize(folder_ + "\\other.bin", 12345, true);
        ASSERT_TRUE(spool_.IsValid() && other_.IsValid());
        HANDLE token = nullptr;
        ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, &token));
        processToken_.Reset(token);
    }

    std::wstring ProbeCommandLine() const {
        return L"\"" + Wide(ts::BinaryDir()) + L"\\tests\\monitor\\launch_probe.exe\" \"" + Wide(folder_) +
               L"\" " + std::to_wstring(reinterpret_cast<UINT_PTR>(other_.Get()));
    }

    std::string folder_;
    Kernel spool_, other_, processToken_;
};

TEST_F(MonitorLaunch, AConversionRunsCutDownOnItsOwnStationWithTheSpoolFileAlone) {
    orvmon::TokenHandle token = orvmon::ConversionToken(processToken_.Get());
    ASSERT_TRUE(token.IsValid()) << ::GetLastError();
    EXPECT_EQ(orvmon::UserSid(processToken_.Get()), orvmon::UserSid(token.Get())) << "the same user";
    EXPECT_EQ(std::set<std::wstring>{L"SeChangeNotifyPrivilege"}, PrivilegesOf(token.Get()));
    std::vector<BYTE> sid = orvmon::LogonSid(token.Get());
    if (sid.empty()) sid = orvmon::UserSid(token.Get());
    orvmon::PrivateDesktop desktop;
    ASSERT_TRUE(desktop.Create(sid, 7)) << ::GetLastError();
    const std::wstring station = desktop.Name().substr(0, desktop.Name().find(L'\\'));
    EXPECT_EQ(0u, station.find(L"orvpdf-")) << fw::Narrow(desktop.Name());

    // The spooler's thread impersonates the printing user; so does this one.
    ASSERT_TRUE(::ImpersonateSelf(SecurityImpersonation));
    orvmon::LaunchRequest request;
    request.token = token.Get();
    request.commandLine = ProbeCommandLine();
    request.input = spool_.Get();
    request.desktop = desktop.Name();
    HANDLE started = nullptr;
    ASSERT_TRUE(orvmon::Launch(request, &started)) << ::GetLastError();
    Kernel process(started);
    HANDLE after = nullptr;
    EXPECT_TRUE(::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, &after))
        << "the thread impersonates again after the launch";
    Kernel afterToken(after);
    ::RevertToSelf();
    DWORD flags = 0;
    ASSERT_TRUE(::GetHandleInformation(spool_.Get(), &flags));
    EXPECT_EQ(0u, flags & HANDLE_FLAG_INHERIT) << "the spool file is inheritable only for the call";

    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.Get(), 60000));
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.Get(), &exitCode);
    EXPECT_EQ(0u, exitCode);
    desktop.KeepUntilExit(::OpenProcess(SYNCHRONIZE, FALSE, ::GetProcessId(process.Get())));

    const auto probe = ReadProbe(folder_);
    EXPECT_EQ(fw::Narrow(station), probe.at("station"));
    EXPECT_EQ("Default", probe.at("desktop"));
    EXPECT_EQ("%!PS job 1", probe.at("stdin"));
    EXPECT_EQ("absent", probe.at("other_handle"));
    EXPECT_EQ("absent", probe.at("test_environment")) << "the user's environment, not the spooler's";
}

TEST_F(MonitorLaunch, AsThisProcessTheSpoolFileIsStillTheOnlyHandleInherited) {
    orvmon::LaunchRequest request;
    request.commandLine = ProbeCommandLine();
    request.input = spool_.Get();
    HANDLE started = nullptr;
    ASSERT_TRUE(orvmon::Launch(request, &started)) << ::GetLastError();
    Kernel process(started);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.Get(), 60000));
    const auto probe = ReadProbe(folder_);
    EXPECT_EQ("%!PS job 1", probe.at("stdin"));
    EXPECT_EQ("absent", probe.at("other_handle"));
    EXPECT_EQ("present", probe.at("test_environment"));
}

TEST_F(MonitorLaunch, WithoutTheUsersEnvironmentNothingIsStarted) {
    // A handle that is no token: the user's environment block cannot be
    // made, and the launch must not fall back to the spooler's.
    Kernel notAToken(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    orvmon::LaunchRequest request;
    request.token = notAToken.Get();
    request.commandLine = ProbeCommandLine();
    request.input = spool_.Get();
    EXPECT_FALSE(orvmon::Launch(request));
    ::Sleep(2000);
    EXPECT_FALSE(ts::FileExists(folder_ + "\\probe.txt")) << "a process was started";
}

}  // namespace
