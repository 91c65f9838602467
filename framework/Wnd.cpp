/*
 * Moves window and control texts between UTF-8 strings and the wide window functions; the CWnd
 * members pass their own handle to ReadWindowText, WriteWindowText or the matching system call.
 */
#include "framework/Wnd.h"

#include "framework/Text.h"

#include <vector>

namespace fw {

std::string ReadWindowText(HWND hwnd) {
    const int length = ::GetWindowTextLengthW(hwnd);
    // A zero length also covers a failed call, giving an empty string rather than a one-character
    // read.
    if (length <= 0) return std::string();
    // The length may be larger than the text, never smaller; a text that
    // grew in between is cut to the buffer by the call.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(hwnd, buffer.data(), length + 1);
    // Only the characters actually copied are converted, so a text that shrank in between leaves
    // no trailing nulls.
    return Narrow(std::wstring(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0));
}

bool WriteWindowText(HWND hwnd, const std::string& text) {
    return ::SetWindowTextW(hwnd, Widen(text).c_str()) != FALSE;
}

std::string CWnd::GetWindowText() const { return ReadWindowText(m_hWnd); }

void CWnd::SetWindowText(const std::string& text) const { WriteWindowText(m_hWnd, text); }

std::string CWnd::GetDlgItemText(int id) const { return ReadWindowText(GetDlgItem(id)); }

void CWnd::SetDlgItemText(int id, const std::string& text) const {
    ::SetDlgItemTextW(m_hWnd, id, Widen(text).c_str());
}

int CWnd::MessageBox(const std::string& text, const std::string& caption, UINT type) const {
    return ::MessageBoxW(m_hWnd, Widen(text).c_str(), Widen(caption).c_str(), type);
}

// Scans in ascending ID order; with buttons 101 to 103 and 102 checked, it returns 102.
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id) {
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    }
    return 0;
}

}  // namespace fw
