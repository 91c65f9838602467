#include "app/WebPage.h"

#include "res/WebPage.h"

#include <windows.h>

#include <shellapi.h>

const char kWebPageAddress[] = ORV_WEB_PAGE;

void OpenWebPage() {
    ::ShellExecuteA(::GetActiveWindow(), "open", kWebPageAddress, nullptr, "C:\\", SW_SHOWNORMAL);
}
