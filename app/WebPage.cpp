#include "app/WebPage.h"

#include "framework/Text.h"
#include "res/WebPage.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

namespace {

// The longest path the wide functions take, in UTF-16 units.
constexpr DWORD kMaxPathUnits = 32767;

// The executable's full path in UTF-8; empty when it cannot be had. The
// buffer grows until the path fits (the call cuts a longer one and says
// so by filling the buffer), up to the system's longest path.
std::string ExecutablePath() {
    for (DWORD size = MAX_PATH;; size *= 2) {
        if (size > kMaxPathUnits + 1) size = kMaxPathUnits + 1;
        std::vector<wchar_t> path(size, L'\0');
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return std::string();
        if (length < size) return fw::Narrow(std::wstring(path.data(), length));
        if (size == kMaxPathUnits + 1) return std::string();
    }
}

}  // namespace

std::string HelpPagePath() {
    const std::string executable = ExecutablePath();
    if (executable.empty()) return ORV_HELP_PAGE;
    return fw::FolderOf(executable) + "\\" + ORV_HELP_PAGE;
}

void OpenWebPage() {
    const std::wstring page = fw::Widen(HelpPagePath());
    ::ShellExecuteW(::GetActiveWindow(), L"open", page.c_str(), nullptr, L"C:\\", SW_SHOWNORMAL);
}
