#include "pages/PasswordField.h"

#include "framework/Text.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kSubclassId = 0x5057;  // "PW"

// The clipboard's text in UTF-8, as the field would get it; empty when
// there is none or it cannot be read.
std::string ClipboardText(HWND owner) {
    std::wstring text;
    if (!::OpenClipboard(owner)) return std::string();
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        // The clipboard's block ends with its terminator; GlobalSize bounds
        // the read should it lack one.
        if (const wchar_t* units = static_cast<const wchar_t*>(::GlobalLock(data))) {
            const SIZE_T size = ::GlobalSize(data) / sizeof(wchar_t);
            SIZE_T length = 0;
            while (length < size && units[length] != L'\0') ++length;
            text.assign(units, length);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return fw::Narrow(text);
}

bool Refuse() {
    ::MessageBeep(MB_OK);
    return true;
}

// True when the message is refused and must not reach the edit.
bool RefusesMessage(HWND edit, UINT message, WPARAM wParam) {
    if (message == WM_CHAR) return IsRefusedPasswordCharacter(static_cast<unsigned>(wParam)) && Refuse();
    if (message == WM_PASTE) return HasControlCharacter(ClipboardText(edit)) && Refuse();
    return false;
}

LRESULT CALLBACK PasswordFieldProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR) {
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(edit, &PasswordFieldProc, id);
    try {
        if (RefusesMessage(edit, message, wParam)) return 0;
    } catch (...) {
        // Only the text of the clipboard can fail to be had; the message
        // then goes to the edit as it would without the filter.
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

bool IsRefusedPasswordCharacter(unsigned code) {
    switch (code) {
    case 0x01:  // Ctrl+A, select all
    case 0x03:  // Ctrl+C
    case 0x08:  // Backspace
    case 0x0A:  // line feed, Return
    case 0x0D:
    case 0x16:  // Ctrl+V, which pastes through WM_PASTE
    case 0x18:  // Ctrl+X
    case 0x1A:  // Ctrl+Z
    case 0x1B:  // Esc
        return false;
    default:
        return code < 0x20 || code == 0x7F;
    }
}

bool HasControlCharacter(const std::string& text) {
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

bool RefuseControlCharacters(HWND edit) {
    return edit && ::SetWindowSubclass(edit, &PasswordFieldProc, kSubclassId, 0) != FALSE;
}
