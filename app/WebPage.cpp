#include "app/WebPage.h"

#include "framework/Text.h"
#include "res/WebPage.h"

#include <windows.h>

#include <shellapi.h>

std::string HelpPagePath() {
    char modulePath[MAX_PATH] = {};  // a longer path is cut by the call and not used
    const DWORD length = ::GetModuleFileNameA(nullptr, modulePath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return ORV_HELP_PAGE;
    return fw::FolderOf(modulePath) + "\\" + ORV_HELP_PAGE;
}

void OpenWebPage() {
    const std::string page = HelpPagePath();
    ::ShellExecuteA(::GetActiveWindow(), "open", page.c_str(), nullptr, "C:\\", SW_SHOWNORMAL);
}
