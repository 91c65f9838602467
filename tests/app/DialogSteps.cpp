#include "DialogSteps.h"

#include "DriverWindows.h"
#include "PageSteps.h"
#include "PreviewDriver.h"
#include "ScreenCapture.h"
#include "framework/Wnd.h"

#include <cstdlib>

namespace driver {

namespace {

const char kSaveAsTitle[] = "Save As";
const char kAboutTitle[] = "About Freeware ORV PDF Creator";
const char kQuestionTitle[] = "File Exists";
const int kBrowse = 1006;
const int kSaveAsField = 1005;
const int kAboutLink = 1028;
const int kBanner = 1029;
const int kFileNameCombo = 0x47c;  // the Save As dialog's name field
const int kFileNameEdit = 0x480;   // its older form

// Waits for a dialog of the application with the given title.
HWND WaitForDialog(const StepContext& context, const std::string& title) {
    for (int waited = 0; waited < 30000; waited += 100) {
        if (HWND found = FindDialog(context.processId, title, "")) return found;
        ::Sleep(100);
    }
    return nullptr;
}

void WaitUntilGone(HWND window) {
    for (int waited = 0; waited < 30000 && ::IsWindow(window); waited += 100) ::Sleep(100);
    ::Sleep(200);
}

void Press(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

HWND FocusedWindow(DWORD threadId) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

void PostKey(HWND target, UINT key) {
    ::PostMessageW(target, WM_KEYDOWN, key, 1);
    ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

struct SaveAsSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindSaveAsWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<SaveAsSearch*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !::IsWindowVisible(window) || ClassName(window) != "#32770") {
        return TRUE;
    }
    if (!::GetDlgItem(window, kFileNameCombo) && !::GetDlgItem(window, kFileNameEdit)) return TRUE;
    search->found = window;
    return FALSE;
}

// The Save As dialog: by its title, or, where the system speaks another
// language ("名前を付けて保存" under a Japanese locale), by its name field.
HWND WaitForSaveAsDialog(const StepContext& context) {
    for (int waited = 0; waited < 30000; waited += 100) {
        if (HWND found = FindDialog(context.processId, kSaveAsTitle, "")) return found;
        SaveAsSearch search{context.processId, nullptr};
        ::EnumWindows(FindSaveAsWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        ::Sleep(100);
    }
    return nullptr;
}

bool SaveAs(const StepContext& context, const std::string& path) {
    HWND box = WaitForSaveAsDialog(context);
    if (!box) return false;
    HWND name = ::GetDlgItem(box, kFileNameCombo);
    if (!name) name = ::GetDlgItem(box, kFileNameEdit);
    context.record("saveas_name", ControlText(name));
    if (path.empty()) {
        Press(box, IDCANCEL);
    } else {
        SetControlText(name, path);
        Press(box, IDOK);
    }
    WaitUntilGone(box);
    return true;
}

struct BoxLook {
    std::string buttons;  // the visible buttons' texts, joined by blanks
    bool icon = false;    // a static child shows an icon
};

BOOL CALLBACK CollectBoxLook(HWND child, LPARAM lParam) {
    auto* look = reinterpret_cast<BoxLook*>(lParam);
    const std::string kind = ClassName(child);
    if (lstrcmpiA(kind.c_str(), "Button") == 0 && ::IsWindowVisible(child)) {
        if (!look->buttons.empty()) look->buttons += " ";
        look->buttons += ControlText(child);
    } else if (lstrcmpiA(kind.c_str(), "Static") == 0 &&
               ::SendMessageW(child, STM_GETICON, 0, 0) != 0) {
        look->icon = true;
    }
    return TRUE;
}

// A message box ends on any button ID it is sent, so the buttons it shows
// are read rather than trusted.
// "yes" and "replace" press Replace (IDYES), "append" and "prepend" their
// buttons (1070, 1071), anything else Cancel.
int AnswerButton(const std::string& answer) {
    if (answer == "yes" || answer == "replace") return IDYES;
    if (answer == "append") return 1070;
    if (answer == "prepend") return 1071;
    return IDCANCEL;
}

bool Answer(const StepContext& context, const std::string& answer) {
    HWND box = WaitForDialog(context, kQuestionTitle);
    if (!box) return false;
    context.record("question", StaticTexts(box));
    BoxLook look;
    ::EnumChildWindows(box, CollectBoxLook, reinterpret_cast<LPARAM>(&look));
    context.record("question_buttons", look.buttons);
    context.record("question_icon", look.icon ? "1" : "0");
    Press(box, AnswerButton(answer));
    WaitUntilGone(box);
    return true;
}

// A window's rectangle of the screen as a BMP file, bottom-up 24-bit rows.
bool Screenshot(const StepContext& context, HWND target, const std::string& path) {
    ::Sleep(500);  // let the window finish painting
    RECT window;
    ::GetWindowRect(target, &window);
    if (!screen_capture::SaveScreenRect(window, path)) return false;
    context.record("screenshot", std::to_string(window.right - window.left) + "x" +
                                     std::to_string(window.bottom - window.top));
    return true;
}

// A left click a few pixels inside a control's top-left corner.
void ClickInside(HWND control) {
    const LPARAM point = MAKELPARAM(12, 6);
    ::PostMessageW(control, WM_MOUSEMOVE, 0, point);
    ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::PostMessageW(control, WM_LBUTTONUP, 0, point);
    ::Sleep(500);
}

// Through the system menu as a keyboard user would: Alt+Space opens it, Up
// wraps round to its last item, Return chooses it. With a path, a picture of
// the About box is saved there; "link" clicks the link before OK.
bool About(const StepContext& context, const std::string& argument) {
    ::PostMessageW(context.dialog, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    ::Sleep(700);
    PostKey(context.dialog, VK_UP);
    ::Sleep(300);
    PostKey(context.dialog, VK_RETURN);
    HWND box = WaitForDialog(context, kAboutTitle);
    if (!box) return false;
    HWND link = ::GetDlgItem(box, kAboutLink);
    context.record("about_text", StaticTexts(box));
    context.record("about_link_class", ClassName(link));
    context.record("about_link_text", ControlText(link));
    context.record("about_link_visible", ::IsWindowVisible(link) ? "1" : "0");
    if (argument == "link") {
        ClickInside(link);
    } else if (!argument.empty() && !Screenshot(context, box, argument)) {
        return false;
    }
    Press(box, IDOK);
    WaitUntilGone(box);
    return true;
}

void Tab(const StepContext& context, int count) {
    std::string order = std::to_string(::GetDlgCtrlID(FocusedWindow(context.threadId)));
    for (int i = 0; i < count; ++i) {
        PostKey(FocusedWindow(context.threadId), VK_TAB);
        ::Sleep(300);
        order += " " + std::to_string(::GetDlgCtrlID(FocusedWindow(context.threadId)));
    }
    context.record("focus_order", order);
}

}  // namespace

bool RunStep(const std::string& step, const StepContext& context) {
    const size_t colon = step.find(':');
    const std::string name = step.substr(0, colon);
    const std::string argument = colon == std::string::npos ? "" : step.substr(colon + 1);
    bool done = true;
    if (name == "browse") {
        ::PostMessageW(::GetDlgItem(context.dialog, kBrowse), BM_CLICK, 0, 0);
    } else if (name == "saveas") {
        done = SaveAs(context, argument);
    } else if (name == "saveas-cancel") {
        done = SaveAs(context, "");
    } else if (name == "answer") {
        done = Answer(context, argument);
    } else if (name == "about") {
        done = About(context, argument);
    } else if (name == "click-banner") {
        ClickInside(::GetDlgItem(context.dialog, kBanner));
    } else if (name == "tab") {
        Tab(context, std::atoi(argument.c_str()));
    } else if (name == "screenshot") {
        done = Screenshot(context, context.dialog, argument);
    } else if (name == "end-session") {
        context.record("query_end_session", EndSession(context.dialog));
    } else if (name == "preview") {
        done = RunPreviewStep(argument, context);
    } else if (RunInputStep(name, argument, context)) {
    } else {
        context.record("failed", "unknown step " + step);
        return false;
    }
    if (!done) context.record("failed", step);
    context.record("save_as", ControlText(::GetDlgItem(context.dialog, kSaveAsField)));
    return done;
}

}  // namespace driver
