/*
 * A modeless progress window. ShowFigures updates the text and the bar only when they change.
 * OnCancel latches a cancel request that freezes the display on "Cancelling..." and that
 * CancelRequested reports.
 */
#include "app/ProgressDlg.h"

#include "res/ProgressResource.h"

#include <commctrl.h>

CProgressDlg::CProgressDlg() : fw::CDialog(IDD_PROGRESS) {}

BOOL CProgressDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();
    ::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, 1000);
    CentreOverOwner();
    return TRUE;
}

void CProgressDlg::CentreOverOwner() {
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    RECT area;
    // Without an owner, or when its rectangle cannot be read, the window centres on the work area
    // instead.
    if (!owner || !::GetWindowRect(owner, &area)) {
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    // For an area 1000 wide and a window 400 wide, x = 300.
    const int x = area.left + ((area.right - area.left) - (window.right - window.left)) / 2;
    const int y = area.top + ((area.bottom - area.top) - (window.bottom - window.top)) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CProgressDlg::OnCancel() {
    // Once a cancel is latched, further presses do nothing.
    if (m_cancelRequested) return;
    m_cancelRequested = true;
    ::EnableWindow(GetDlgItem(IDCANCEL), FALSE);
    SetDlgItemText(IDC_PROGRESS_TEXT, "Cancelling...");
    m_shownText = "Cancelling...";
}

void CProgressDlg::ShowFigures(const ProgressFigures& figures) {
    if (m_cancelRequested) return;
    const std::string text = ProgressText(figures);
    if (text != m_shownText) {
        SetDlgItemText(IDC_PROGRESS_TEXT, text);
        m_shownText = text;
    }
    const int permille = ProgressPermille(figures);
    // m_shownPermille starts at -1, so the first figures always set the bar.
    if (permille != m_shownPermille) {
        ::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(permille), 0);
        m_shownPermille = permille;
    }
}
