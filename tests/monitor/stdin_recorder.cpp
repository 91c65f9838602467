// Stand-in for orvpdf.exe in the port monitor's tests: records what the
// monitor hands over and stays alive until the test lets it go, so the test
// can see that EndDocPort did not wait for it.
//
// In the folder named by ORV_RECORD_DIR it writes <pid>.args (its command
// line), <pid>.stdin (all of standard input) and, once a file "release" or
// "release-<pid>" exists there (at most 60 s), <pid>.done. A job holding
// "%%Refuse" ends with status 1, as the application ends on a job it
// cannot convert.
#include <windows.h>

#include <string>

namespace {

void WriteAll(const std::wstring& path, const void* data, DWORD size) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, data, size, &written, nullptr);
    ::CloseHandle(file);
}

}  // namespace

int main() {
    wchar_t folder[1024] = {};  // a longer value is refused by the call, and nothing is recorded
    const DWORD length = ::GetEnvironmentVariableW(L"ORV_RECORD_DIR", folder, 1024);
    if (length == 0 || length >= 1024) return 2;
    const std::wstring base = std::wstring(folder) + L"\\" + std::to_wstring(::GetCurrentProcessId());

    std::string input;
    char buffer[65536];
    DWORD read = 0;
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    while (::ReadFile(in, buffer, sizeof(buffer), &read, nullptr) && read > 0) input.append(buffer, read);
    WriteAll(base + L".stdin", input.data(), static_cast<DWORD>(input.size()));

    // The command line last: the test takes its presence for "all recorded".
    // UTF-16 as it came, so no character is changed on the way.
    const std::wstring line = ::GetCommandLineW();
    WriteAll(base + L".args", line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)));

    const std::wstring release = std::wstring(folder) + L"\\release";
    const std::wstring mine = release + L"-" + std::to_wstring(::GetCurrentProcessId());
    for (int i = 0; i < 600 && ::GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES &&
                    ::GetFileAttributesW(mine.c_str()) == INVALID_FILE_ATTRIBUTES;
         ++i) {
        ::Sleep(100);
    }
    WriteAll(base + L".done", "", 0);
    return input.find("%%Refuse") == std::string::npos ? 0 : 1;
}
