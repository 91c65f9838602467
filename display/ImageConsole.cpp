/*
 * Turns characters typed into an image window into engine input. While an engine input feed is
 * active, characters go to that feed. Otherwise Ctrl-C raises a console Ctrl-C event, and every
 * other character is written to the console input buffer as one key-down record.
 */
#include "display/ImageConsole.h"

#include "engine/EngineInputFeed.h"

namespace {

constexpr char kCtrlC = 3;
constexpr char kEscape = 27;

void TypeIntoFeed(char ch) {
    // Escape and Ctrl-C cancel the pending feed input; a carriage return is fed as a newline.
    if (ch == kEscape || ch == kCtrlC) {
        CancelEngineInput();
    } else if (ch == '\r') {
        FeedEngineInput("\n", 1);
    } else {
        FeedEngineInput(&ch, 1);
    }
}

}  // namespace

KEY_EVENT_RECORD MakeConsoleKeyEvent(char ch, LPARAM lParam, SHORT vkScan, DWORD controlState) {
    KEY_EVENT_RECORD key = {};
    key.bKeyDown = TRUE;
    // lParam is read in a keyboard message's layout: bits 0 to 15 hold the repeat count and bits
    // 16 to 23 the scan code. For example, 0x001E0001 gives repeat 1 and scan code 0x1E.
    key.wRepeatCount = LOWORD(lParam);
    // Only VkKeyScanA's low byte, the virtual key, is kept; its shift-state byte is dropped.
    key.wVirtualKeyCode = static_cast<WORD>(vkScan & 0xFF);
    key.wVirtualScanCode = static_cast<WORD>((lParam >> 16) & 0xFF);
    key.uChar.AsciiChar = ch;
    key.dwControlKeyState = controlState;
    return key;
}

DWORD CurrentControlKeyState() {
    struct KeyFlag {
        int key;
        DWORD flag;
    };
    static const KeyFlag kFlags[] = {
        {VK_CAPITAL, CAPSLOCK_ON},      {VK_LMENU, LEFT_ALT_PRESSED},
        {VK_LCONTROL, LEFT_CTRL_PRESSED}, {VK_NUMLOCK, NUMLOCK_ON},
        {VK_RMENU, RIGHT_ALT_PRESSED},  {VK_RCONTROL, RIGHT_CTRL_PRESSED},
        {VK_SCROLL, SCROLLLOCK_ON},     {VK_SHIFT, SHIFT_PRESSED},
    };
    DWORD state = 0;
    for (const KeyFlag& entry : kFlags) {
        if (::GetKeyState(entry.key)) state |= entry.flag;
    }
    return state;
}

void TypeIntoEngine(char ch, LPARAM lParam) {
    if (EngineInputFeedActive()) {
        TypeIntoFeed(ch);
        return;
    }
    if (ch == kCtrlC) {
        ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        return;
    }
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    // Without a console input handle the key is dropped.
    if (input == INVALID_HANDLE_VALUE) return;
    INPUT_RECORD record = {};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent =
        MakeConsoleKeyEvent(ch, lParam, ::VkKeyScanA(ch), CurrentControlKeyState());
    DWORD written = 0;
    ::WriteConsoleInputA(input, &record, 1, &written);
}
