// Started by the monitor's launch tests through orvmon's launch code:
//   launch_probe.exe FOLDER HANDLE
// Writes FOLDER\probe.txt, one "name=value" a line: its window station and
// desktop, what standard input held, whether the handle value HANDLE (an
// inheritable file handle of the test, 12345 bytes long) reached it, and
// whether the test's own environment reached it (ORV_PROBE_MARK).
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::string ObjectName(HANDLE object) {
    wchar_t name[256] = {};  // a longer name is refused by the call: reported empty
    DWORD needed = 0;
    if (!::GetUserObjectInformationW(object, UOI_NAME, name, sizeof(name), &needed)) return "";
    return Narrow(name);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    std::string report;
    report += "station=" + ObjectName(::GetProcessWindowStation()) + "\n";
    report += "desktop=" + ObjectName(::GetThreadDesktop(::GetCurrentThreadId())) + "\n";

    std::string input;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        input.append(buffer, read);
    }
    report += "stdin=" + input + "\n";

    const HANDLE other = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(std::wcstoull(argv[2], nullptr, 10)));
    LARGE_INTEGER size = {};
    const bool inherited = ::GetFileType(other) == FILE_TYPE_DISK && ::GetFileSizeEx(other, &size) &&
                           size.QuadPart == 12345;
    report += std::string("other_handle=") + (inherited ? "inherited" : "absent") + "\n";
    report += std::string("test_environment=") + (std::getenv("ORV_PROBE_MARK") ? "present" : "absent") + "\n";

    const std::wstring path = std::wstring(argv[1]) + L"\\probe.txt";
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    DWORD written = 0;
    ::WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    ::CloseHandle(file);
    return 0;
}
