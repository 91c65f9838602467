// CWnd: a thin, non-owning view of a window handle with the control helpers
// the dialogs use. Texts are UTF-8; they go to and come from the window
// through the wide (W) functions, so any script survives the trip.
#pragma once

#include <windows.h>

#include <string>

namespace fw {

class CWnd {
public:
    CWnd() = default;
    explicit CWnd(HWND hwnd) : m_hWnd(hwnd) {}
    virtual ~CWnd() = default;

    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    void Attach(HWND hwnd) { m_hWnd = hwnd; }
    HWND Detach() { HWND h = m_hWnd; m_hWnd = nullptr; return h; }

    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    std::string GetWindowText() const;
    void SetWindowText(const std::string& text) const;
    std::string GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::string& text) const;

    void CheckRadioButton(int firstId, int lastId, int checkId) const {
        ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
    }
    // The ID of the first checked button from firstId to lastId, or 0.
    int GetCheckedRadioButton(int firstId, int lastId) const;
    bool IsDlgButtonChecked(int id) const {
        return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
    }
    void CheckDlgButton(int id, bool checked) const {
        ::SendDlgItemMessageW(m_hWnd, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    int MessageBox(const std::string& text, const std::string& caption, UINT type) const;

    HWND m_hWnd = nullptr;
};

// The text of any window, read whole whatever its length, in UTF-8.
std::string ReadWindowText(HWND hwnd);

// Sets the text of any window from UTF-8; false when the window refused it.
bool WriteWindowText(HWND hwnd, const std::string& text);

}  // namespace fw
