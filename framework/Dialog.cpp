/*
 * Wraps a Win32 dialog template in CDialog, which runs modal through DoModal or modeless through
 * Create. Both route messages through the static DialogProc. The object pointer arrives in
 * WM_INITDIALOG's lParam and is kept in DWLP_USER, so later messages reach the same object until
 * WM_NCDESTROY clears the link. HandleMessage tries the subclass's OnMessage first, then the
 * default OK and Cancel buttons, and maps the result to the dialog-procedure convention.
 */
#include "framework/Dialog.h"

#include "framework/ErrorReport.h"

namespace fw {

namespace {

// Messages whose dialog-procedure return value is itself the result, rather
// than a TRUE/FALSE with the result in DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

}  // namespace

HINSTANCE ResourceInstance() { return ::GetModuleHandleW(nullptr); }

CDialog::~CDialog() {
    // Only a modeless dialog is destroyed here. The stored pointer is cleared first, so messages
    // sent during destruction find no object.
    if (m_hWnd && !m_modal) {
        ::SetWindowLongPtrW(m_hWnd, DWLP_USER, 0);
        ::DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
}

INT_PTR CDialog::DoModal() {
    m_modal = true;
    HWND owner = m_parent ? m_parent->m_hWnd : nullptr;
    INT_PTR result = ::DialogBoxParamW(ResourceInstance(), MAKEINTRESOURCEW(m_templateId), owner,
                                       &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    // DialogBoxParamW returns only after the window is gone, which leaves the handle stale.
    m_hWnd = nullptr;
    return result;
}

bool CDialog::Create(CWnd* parent) {
    m_modal = false;
    m_parent = parent;
    HWND hwnd = ::CreateDialogParamW(ResourceInstance(), MAKEINTRESOURCEW(m_templateId),
                                     parent ? parent->m_hWnd : nullptr, &CDialog::DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    return hwnd != nullptr;
}

bool CDialog::UpdateData(bool saveAndValidate) {
    DataExchange dx{*this, saveAndValidate};
    DoDataExchange(dx);
    // The result does not depend on what DoDataExchange did.
    return true;
}

void CDialog::EndDialog(int result) {
    if (m_modal) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(false);
    return TRUE;
}

void CDialog::OnOK() {
    UpdateData(true);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(DataExchange&) {}

bool CDialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG's return value decides whether the system sets the default focus, so
    // OnInitDialog's BOOL is passed back unchanged.
    if (message == WM_INITDIALOG) return OnInitDialog();

    LRESULT result = 0;
    bool handled = OnMessage(message, wParam, lParam, result);
    if (!handled && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // Enter and Esc (and the close box) arrive as IDOK and IDCANCEL.
        if (LOWORD(wParam) == IDOK) { OnOK(); handled = true; }
        else if (LOWORD(wParam) == IDCANCEL) { OnCancel(); handled = true; }
    }
    // FALSE lets the dialog manager apply its default handling.
    if (!handled) return FALSE;
    if (ReturnsResultDirectly(message)) return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        dialog->m_hWnd = hwnd;
    } else {
        dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    // Messages that arrive before WM_INITDIALOG find no stored object and are left to the default.
    if (!dialog) return FALSE;
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        dialog->m_hWnd = nullptr;
        return FALSE;
    }
    // No exception may leave the dialog procedure into system code, so it is reported and the
    // message is treated as unhandled.
    try {
        return dialog->HandleMessage(message, wParam, lParam);
    } catch (...) {
        ReportCurrentException(hwnd);
        return FALSE;
    }
}

}  // namespace fw
