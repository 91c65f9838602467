/*
 * Shows the About dialog from its template; the message map sends the link control's click
 * notification through OnMessage to OnLinkClicked, which opens the web page.
 */
#include "app/AboutDlg.h"

#include "app/WebPage.h"
#include "res/resource.h"

#include <commctrl.h>

const fw::MessageEntry<CAboutDlg> CAboutDlg::kMessageMap[] = {
    fw::OnNotify<CAboutDlg>(NM_CLICK, IDC_ABOUT_LINK, &CAboutDlg::OnLinkClicked),
};

CAboutDlg::CAboutDlg(fw::CWnd* parent) : fw::CDialog(IDD_ABOUTBOX, parent) {}

CAboutDlg::~CAboutDlg() = default;

// No control of the About box holds data, so nothing is exchanged.
void CAboutDlg::DoDataExchange(fw::DataExchange&) {}

bool CAboutDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return fw::Dispatch(this, kMessageMap, message, wParam, lParam, result);
}

LRESULT CAboutDlg::OnLinkClicked(NMHDR*) {
    OpenWebPage();
    return 0;
}
