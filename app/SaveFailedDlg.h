// CSaveFailedDlg: told when a finished PDF could not take its name. It shows
// what happened and where the finished PDF is kept, and ends with the
// user's choice: IDRETRY (try the same name again), IDC_SAVE_KEPT_AS (choose
// another name) or IDCANCEL (leave the PDF where it is kept).
#pragma once

#include "framework/Dialog.h"
#include "framework/MessageMap.h"

#include <string>

class CSaveFailedDlg : public fw::CDialog {
public:
    CSaveFailedDlg(std::string text, fw::CWnd* parent);

    BOOL OnInitDialog() override;
    // Return tries again, as the default button says.
    void OnOK() override { EndDialog(IDRETRY); }

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnRetry();
    void OnSaveAs();

    static const fw::MessageEntry<CSaveFailedDlg> kMessageMap[];

    std::string m_text;
};
