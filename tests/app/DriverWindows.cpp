#include "DriverWindows.h"

#include "framework/Text.h"
#include "framework/Wnd.h"

#include <cwchar>
#include <vector>

namespace driver {

namespace {

struct FindContext {
    DWORD processId;
    std::string className;
    std::string title;  // empty: any title
    std::string exceptTitle;
    HWND found;
};

BOOL CALLBACK FindTopWindow(HWND hwnd, LPARAM lParam) {
    auto* context = reinterpret_cast<FindContext*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    if (owner != context->processId || !::IsWindowVisible(hwnd)) return TRUE;
    if (ClassName(hwnd) != context->className) return TRUE;
    std::string title = fw::ReadWindowText(hwnd);
    if (!context->title.empty() && title != context->title) return TRUE;
    // A search for a message box passes over the progress window too.
    if (!context->exceptTitle.empty() && (title == context->exceptTitle || title == "Creating PDF"))
        return TRUE;
    context->found = hwnd;
    return FALSE;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM lParam) {
    if (lstrcmpiA(ClassName(child).c_str(), "Static") == 0) {
        std::string text = ControlText(child);
        if (!text.empty()) {
            auto* all = reinterpret_cast<std::string*>(lParam);
            if (!all->empty()) *all += " ";
            *all += text;
        }
    }
    return TRUE;
}

}  // namespace

HWND FindTopLevel(DWORD processId, const std::string& className, const std::string& title,
                  const std::string& exceptTitle) {
    FindContext context{processId, className, title, exceptTitle, nullptr};
    ::EnumWindows(FindTopWindow, reinterpret_cast<LPARAM>(&context));
    return context.found;
}

HWND FindDialog(DWORD processId, const std::string& title, const std::string& exceptTitle) {
    return FindTopLevel(processId, "#32770", title, exceptTitle);
}

std::string ControlText(HWND control) {
    const LRESULT length = ::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return std::string();
    // Room to spare: a text that grows between the two messages (the
    // progress line) still arrives whole. The control ends what it copies
    // with a NUL inside the buffer; the search for it never goes past it.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 256, L'\0');
    ::SendMessageW(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return fw::Narrow(std::wstring(buffer.data(), ::wcsnlen(buffer.data(), buffer.size())));
}

void SetControlText(HWND control, const std::string& text) {
    const std::wstring wide = fw::Widen(text);
    ::SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

std::string ClassName(HWND window) {
    // A class name has at most 256 characters; a longer one is cut.
    wchar_t name[257] = {};
    const int length = ::GetClassNameW(window, name, 257);
    return fw::Narrow(std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0));
}

std::string StaticTexts(HWND dialog) {
    std::string text;
    ::EnumChildWindows(dialog, CollectStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

std::string EndSession(HWND window, DWORD pauseMs) {
    DWORD_PTR answer = 0;
    const LRESULT sent = ::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                               SMTO_NORMAL, 10000, &answer);
    ::Sleep(pauseMs);
    // An application may end while it handles this one.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                          &ignored);
    return sent ? std::to_string(answer) : "no answer";
}

}  // namespace driver
