/*
 * Drives the application's dialog as a test user would, through real mouse and keyboard input from
 * SendInput and messages sent straight to controls. The three child pages are found each time by a
 * marker control, and step arguments address controls as "WHERE:ID", where WHERE is "main" or a
 * page index. RunInputStep dispatches a step by name. After a step that acts on the dialog, it
 * pauses and answers any message box the application raised, counting them in a file-level counter
 * that the "boxes" step checks against an expected total. RecordPagePlacement reports the dialog's
 * and pages' rectangles for layout checks.
 */
#include "PageSteps.h"

#include "DriverWindows.h"
#include "framework/Text.h"
#include "framework/Wnd.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace driver {

namespace {

// Compared as a whole wide title: the message-box search passes over the one window titled exactly
// this.
const char kDialogTitle[] = "Freeware ORV PDF Creator 4.0";
// Each page is a child dialog known by a control that only it has.
const int kPageMarkers[] = {1022, 1025, 1009};  // Optimization, Description, Security
// Must equal the length of kPageMarkers; every page index in this file is checked against it
// before it reaches that array.
const int kPageCount = 3;

struct PageSearch {
    int marker;
    HWND found;
};

// Stops the enumeration at the first child dialog that holds the marker ID, which identifies which
// page it is.
BOOL CALLBACK FindPage(HWND child, LPARAM lParam) {
    auto* search = reinterpret_cast<PageSearch*>(lParam);
    if (ClassName(child) == "#32770" && ::GetDlgItem(child, search->marker)) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

// The index is not range-checked here, so callers keep it within 0..kPageCount-1; the result is
// null when that page does not exist.
HWND PageWindow(HWND dialog, int index) {
    PageSearch search{kPageMarkers[index], nullptr};
    ::EnumChildWindows(dialog, FindPage, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The control ID of "WHERE:ID", or null when there is none.
HWND Control(const StepContext& context, const std::string& argument) {
    // With no colon there is no control. A non-numeric WHERE other than "main" reads as 0 through
    // atoi, so "x:12" looks on page 0.
    const size_t colon = argument.find(':');
    if (colon == std::string::npos) return nullptr;
    const std::string where = argument.substr(0, colon);
    HWND container = context.dialog;
    if (where != "main") {
        const int index = std::atoi(where.c_str());
        if (index < 0 || index >= kPageCount) return nullptr;
        container = PageWindow(context.dialog, index);
    }
    // atoi stops at the first non-digit, so "1:1025" gives control 1025 of page 1; a missing page
    // or ID yields null.
    return container ? ::GetDlgItem(container, std::atoi(argument.c_str() + colon + 1)) : nullptr;
}

std::string FocusedControl(const StepContext& context) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // "none" covers both an unreadable thread state and a thread with no focused window.
    if (!::GetGUIThreadInfo(context.threadId, &info) || !info.hwndFocus) return "none";
    HWND parent = ::GetParent(info.hwndFocus);
    // A page parent overrides "main"; a focus inside a nested child or another window reports
    // "other".
    std::string where = parent == context.dialog ? "main" : "other";
    for (int i = 0; i < kPageCount; ++i) {
        if (parent && parent == PageWindow(context.dialog, i)) where = std::to_string(i);
    }
    return where + ":" + std::to_string(::GetDlgCtrlID(info.hwndFocus));
}

void Send(std::vector<INPUT>& inputs) {
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickAt(HWND control) {
    RECT rect;
    ::GetWindowRect(control, &rect);
    // The centre of the control in screen pixels.
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    std::vector<INPUT> inputs(3);
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute mouse coordinates span 0..65535 across the primary screen: x=960 on a 1920-wide
        // screen gives 960*65535/1919 = 32784.
        input.mi.dx = x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    // All three events move to the same point; the second and third add button down and up, so the
    // click lands where the pointer was placed.
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    Send(inputs);
}

INPUT Key(WORD vk, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Accepts one optional "shift+" or "ctrl+" prefix and a named key. "shift+tab" sends Shift down,
// Tab down, Tab up, Shift up; an unlisted name such as "f1" returns false and sends nothing.
bool PressKeys(const std::string& name) {
    static const std::map<std::string, WORD> kKeys = {
        {"tab", VK_TAB},   {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"space", VK_SPACE},
        {"home", VK_HOME}, {"end", VK_END},       {"delete", VK_DELETE}, {"backspace", VK_BACK},
    };
    std::string key = name;
    WORD modifier = 0;
    if (key.rfind("shift+", 0) == 0) {
        modifier = VK_SHIFT;
        key = key.substr(6);
    } else if (key.rfind("ctrl+", 0) == 0) {
        modifier = VK_CONTROL;
        key = key.substr(5);
    }
    auto found = kKeys.find(key);
    if (found == kKeys.end()) return false;
    std::vector<INPUT> inputs;
    if (modifier) inputs.push_back(Key(modifier, false));
    inputs.push_back(Key(found->second, false));
    inputs.push_back(Key(found->second, true));
    if (modifier) inputs.push_back(Key(modifier, true));
    Send(inputs);
    return true;
}

void TypeText(const std::string& text) {
    std::vector<INPUT> inputs;
    // A character beyond the BMP goes as its two surrogates, one after the
    // other, as the system's own input does.
    for (wchar_t c : fw::Widen(text)) {
        // Each UTF-16 unit goes as a down and an up event with KEYEVENTF_UNICODE, so the text does
        // not depend on the keyboard layout.
        for (bool up : {false, true}) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(input);
        }
    }
    // One SendInput call inserts the whole text as a block, so no other input falls between its
    // characters.
    Send(inputs);
}

// The message boxes the steps of this run have answered.
int g_boxesAnswered = 0;

// A window of the process that asks for text (it holds an edit control) is
// no message box: the steps fill it in and press its buttons themselves.
BOOL CALLBACK FindEdit(HWND child, LPARAM found) {
    // Stops at the first edit child; the class name is compared exactly, so "edit" would not
    // match.
    if (ClassName(child) != "Edit") return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// True when any child window of the dialog is an edit control.
bool AsksForText(HWND dialog) {
    bool found = false;
    ::EnumChildWindows(dialog, FindEdit, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct TitledDialog {
    DWORD processId;
    std::wstring prefix;
    HWND found;
    // In message-box mode the prefix is ignored; otherwise an empty prefix matches any title.
    bool messageBox = false;  // any title but the main dialog's, asking for no text
};

BOOL CALLBACK FindTitledDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TitledDialog*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    // Only visible dialogs (class #32770) of the application's own process are considered.
    if (owner != search->processId || !::IsWindowVisible(window) || ClassName(window) != "#32770") return TRUE;
    const std::wstring title = fw::Widen(fw::ReadWindowText(window));
    if (search->messageBox) {
        if (title == fw::Widen(kDialogTitle) || AsksForText(window)) return TRUE;
    } else if (title.compare(0, search->prefix.size(), search->prefix) != 0) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

// The process's dialog whose title starts with `prefix`, waited for up to
// ten seconds; null when none came.
HWND WaitForTitledDialog(const StepContext& context, const std::string& prefix) {
    // Polls every 100 ms, a fresh search each time, for up to ten seconds.
    for (int waited = 0; waited < 10000; waited += 100) {
        TitledDialog search{context.processId, fw::Widen(prefix), nullptr};
        ::EnumWindows(FindTitledDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        ::Sleep(100);
    }
    return nullptr;
}

void AnswerMessageBoxes(const StepContext& context) {
    // Answers boxes one after another until a search finds none, so a box raised while closing
    // another is answered too.
    for (;;) {
        TitledDialog search{context.processId, std::wstring(), nullptr, true};
        ::EnumWindows(FindTitledDialog, reinterpret_cast<LPARAM>(&search));
        HWND box = search.found;
        if (!box) return;
        // Only ever incremented, so it counts every box answered during the whole run, not per
        // step.
        ++g_boxesAnswered;
        context.record("messagebox", fw::ReadWindowText(box) + "|" + StaticTexts(box));
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // Waits up to five seconds for the box to close, then gives the focus a moment to return
        // before it is read.
        for (int waited = 0; waited < 5000 && ::IsWindow(box); waited += 100) ::Sleep(100);
        ::Sleep(300);
        context.record("focus_after_box", FocusedControl(context));
    }
}

// Screen coordinates as "left,top,right,bottom".
std::string RectText(HWND window) {
    RECT r = {};
    ::GetWindowRect(window, &r);
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

}  // namespace

// Returns false only for a step name it does not know, so the caller can report it as unknown. A
// known step that fails records "failed" and still returns true.
bool RunInputStep(const std::string& name, const std::string& argument,
                  const StepContext& context) {
    ::SetForegroundWindow(context.dialog);
    if (name == "page") {
        // An index outside 0..2 hides every page.
        const int shown = std::atoi(argument.c_str());
        for (int i = 0; i < kPageCount; ++i) {
            ::ShowWindow(PageWindow(context.dialog, i), i == shown ? SW_SHOW : SW_HIDE);
        }
    } else if (name == "click") {
        HWND control = Control(context, argument);
        if (!control) {
            context.record("failed", "no control " + argument);
            return true;
        }
        ClickAt(control);
    } else if (name == "select") {
        // "select:PAGE:CONTROL:INDEX": a drop-down list's item chosen, with
        // the notification a choice made with the mouse sends its page.
        const size_t last = argument.rfind(':');
        // "0:1022:3" splits at the last colon: Control gets "0:1022" and item 3 is selected. A
        // single colon leaves Control a bare WHERE, which gives null.
        HWND control = Control(context, argument.substr(0, last));
        if (!control || last == std::string::npos) {
            context.record("failed", "no control " + argument);
            return true;
        }
        ::SendMessageW(control, CB_SETCURSEL, std::atoi(argument.c_str() + last + 1), 0);
        ::SendMessageW(::GetParent(control), WM_COMMAND,
                       MAKEWPARAM(::GetDlgCtrlID(control), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(control));
    } else if (name == "fill" || name == "press") {
        // "fill:TITLE:ID:TEXT" and "press:TITLE:ID": a control of the
        // application's own window whose title starts with TITLE (a window
        // that asks for a name, not a message box).
        const size_t first = argument.find(':');
        // "Name:1001:report" gives title prefix "Name", ID "1001" and text "report";
        // "press:Name:1001" has no second colon, so the ID runs to the end and the text is empty.
        const size_t second = first == std::string::npos ? first : argument.find(':', first + 1);
        // With no colon at all there is no window to wait for, and the step fails below.
        HWND window = first == std::string::npos ? nullptr : WaitForTitledDialog(context, argument.substr(0, first));
        const std::string id = argument.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                      : second - first - 1);
        HWND control = window ? ::GetDlgItem(window, std::atoi(id.c_str())) : nullptr;
        if (!control) {
            context.record("failed", "no window or control " + argument);
            return true;
        }
        const std::string text = second == std::string::npos ? std::string() : argument.substr(second + 1);
        // Sixteen wide characters hold "ComboBox" and its NUL, which is all the comparison below
        // needs.
        wchar_t kind[16] = {};  // a longer class name is cut, and is no combo box
        ::GetClassNameW(control, kind, 16);
        if (name == "fill" && lstrcmpiW(kind, L"ComboBox") == 0) {
            // A drop-down list takes no text: the item with that text is
            // chosen, as a user picks it.
            ::SendMessageW(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(fw::Widen(text).c_str()));
        } else if (name == "fill") {
            SetControlText(control, text);
        } else {
            ::PostMessageW(control, BM_CLICK, 0, 0);
        }
    } else if (name == "type") {
        // Goes to whichever control holds the focus; nothing here moves the focus first.
        TypeText(argument);
    } else if (name == "key") {
        if (!PressKeys(argument)) context.record("failed", "unknown key " + argument);
    } else if (name == "shown") {
        ::Sleep(300);
        std::string shown;
        for (int i = 0; i < kPageCount; ++i) {
            if (::IsWindowVisible(PageWindow(context.dialog, i))) {
                shown += (shown.empty() ? "" : ",") + std::to_string(i);
            }
        }
        // Page indices that are visible, such as "0" or "1,2", or "none".
        context.record("shown", shown.empty() ? "none" : shown);
        return true;
    } else if (name == "wait") {
        // The test does its part (real mouse input, a screenshot) meanwhile.
        context.record("wait", argument);
        // Polls every 100 ms, at most 600 times (sixty seconds), until the file named by the
        // argument exists; the test creates it to end the wait.
        const std::wstring path = fw::Widen(argument);
        for (int i = 0; i < 600 && ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
             ++i) {
            ::Sleep(100);
        }
        return true;
    } else if (name == "focus") {
        ::Sleep(300);
        context.record("focus", FocusedControl(context));
        return true;
    } else if (name == "boxes") {
        // Boxes raised by the test's own mouse input during a wait, or by a
        // step before that the application has not finished with yet.
        const int expected = argument.empty() ? 0 : std::atoi(argument.c_str());
        // Answers boxes for up to ten seconds until the run's total reaches the expected count;
        // with no argument or 0 it stops after the first pass.
        for (int waited = 0; waited < 10000; waited += 100) {
            AnswerMessageBoxes(context);
            if (g_boxesAnswered >= expected) break;
            ::Sleep(100);
        }
        // A final pass picks up a box that appeared after the count was reached.
        AnswerMessageBoxes(context);
        return true;
    } else if (name == "capture") {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        // "unknown" when the thread's state cannot be read, "none" when no window holds the mouse
        // capture, else the capturing control's ID.
        const bool known = ::GetGUIThreadInfo(context.threadId, &info) != FALSE;
        context.record("capture", !known              ? "unknown"
                                  : !info.hwndCapture ? "none"
                                                      : std::to_string(::GetDlgCtrlID(info.hwndCapture)));
        return true;
    } else if (name == "state") {
        // Records "text|check|enabled", e.g. "Encrypt|1|1"; the check value is the control's
        // answer to BM_GETCHECK.
        HWND control = Control(context, argument);
        context.record("state", ControlText(control) + "|" +
                                    std::to_string(::SendMessageW(control, BM_GETCHECK, 0, 0)) +
                                    "|" + (::IsWindowEnabled(control) ? "1" : "0"));
        return true;
    } else {
        return false;
    }
    // The application reacts; what it asks is answered.
    ::Sleep(400);
    // Reached after page, click, select, fill, press, type and key.
    AnswerMessageBoxes(context);
    return true;
}

void RecordPagePlacement(HWND dialog,
                         const std::function<void(const std::string&, const std::string&)>& record) {
    record("dialog_rect", RectText(dialog));
    record("strip_rect", RectText(::GetDlgItem(dialog, 1007)));
    // A page that cannot be found is skipped, so its keys are absent from the record.
    for (int i = 0; i < kPageCount; ++i) {
        if (HWND page = PageWindow(dialog, i)) {
            record("page_rect_" + std::to_string(i), RectText(page));
            record("page_visible_" + std::to_string(i), ::IsWindowVisible(page) ? "1" : "0");
        }
    }
    // The system's border width, so layout checks can allow for it.
    record("border_width", std::to_string(::GetSystemMetrics(SM_CXBORDER)));
}

}  // namespace driver
