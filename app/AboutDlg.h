// CAboutDlg: the About box (template 100), reached from the system menu.
// Its link (control 1028, a SysLink) opens the help page beside the executable.
#pragma once

#include "framework/Dialog.h"
#include "framework/MessageMap.h"

class CAboutDlg : public fw::CDialog {
public:
    explicit CAboutDlg(fw::CWnd* parent);
    ~CAboutDlg() override;

    void DoDataExchange(fw::DataExchange& dx) override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    LRESULT OnLinkClicked(NMHDR* header);

    static const fw::MessageEntry<CAboutDlg> kMessageMap[];
};
