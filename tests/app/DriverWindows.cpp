#include "DriverWindows.h"

#include "framework/Wnd.h"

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
    char className[64] = {};
    ::GetClassNameA(hwnd, className, sizeof className);
    if (className != context->className) return TRUE;
    std::string title = fw::ReadWindowText(hwnd);
    if (!context->title.empty() && title != context->title) return TRUE;
    // A search for a message box passes over the progress window too.
    if (!context->exceptTitle.empty() && (title == context->exceptTitle || title == "Creating PDF"))
        return TRUE;
    context->found = hwnd;
    return FALSE;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM lParam) {
    char className[32] = {};
    ::GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0) {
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
    LRESULT length = ::SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return std::string();
    // Room to spare: a text that grows between the two messages (the
    // progress line) still arrives whole.
    std::vector<char> buffer(static_cast<size_t>(length) + 256, '\0');
    ::SendMessageA(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return std::string(buffer.data());
}

std::string StaticTexts(HWND dialog) {
    std::string text;
    ::EnumChildWindows(dialog, CollectStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

}  // namespace driver
