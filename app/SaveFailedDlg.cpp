/*
 * A modal box whose result is the ID of the chosen button: Retry and the save-as button end it
 * through the message map, and Return ends it through OnOK.
 */
#include "app/SaveFailedDlg.h"

#include "res/SaveFailedResource.h"

const fw::MessageEntry<CSaveFailedDlg> CSaveFailedDlg::kMessageMap[] = {
    fw::OnCommand<CSaveFailedDlg>(BN_CLICKED, IDRETRY, &CSaveFailedDlg::OnRetry),
    fw::OnCommand<CSaveFailedDlg>(BN_CLICKED, IDC_SAVE_KEPT_AS, &CSaveFailedDlg::OnSaveAs),
};

CSaveFailedDlg::CSaveFailedDlg(std::string text, fw::CWnd* parent)
    : fw::CDialog(IDD_SAVE_FAILED, parent), m_text(std::move(text)) {}

BOOL CSaveFailedDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();
    SetDlgItemText(IDC_SAVE_FAILED_TEXT, m_text);
    ::MessageBeep(MB_ICONEXCLAMATION);
    return TRUE;
}

// Only the two button clicks in kMessageMap are routed here; Dispatch's result says whether one of
// them was handled.
bool CSaveFailedDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return fw::Dispatch(this, kMessageMap, message, wParam, lParam, result);
}

void CSaveFailedDlg::OnRetry() { EndDialog(IDRETRY); }

void CSaveFailedDlg::OnSaveAs() { EndDialog(IDC_SAVE_KEPT_AS); }
