// CWexDlg: the main dialog (template 102).
#pragma once

#include "app/PageHost.h"
#include "ui/CustomTabCtrl.h"
#include "framework/Dialog.h"
#include "framework/MessageMap.h"

#include <string>

class CWexDlg : public fw::CDialog {
public:
    CWexDlg();
    ~CWexDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void LoadStartupSettings();
    void SetUpPages();
    void OnStartCreatePdf();
    void OnPreview();
    void OnPostActionClicked(UINT id);
    void OnBrowse();
    void OnBannerClicked();
    LRESULT OnTabClicked(NMHDR* header);
    LRESULT OnTabSelChanged(NMHDR* header);
    void ShowPageForStripNotice(const NMHDR* header);
    bool OnSetCursor(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnSysCommand(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnPaint(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnQueryDragIcon(WPARAM wParam, LPARAM lParam, LRESULT& result);

    static const fw::MessageEntry<CWexDlg> kMessageMap[];

    HICON m_hIcon;
    // The strip before the pages: they go first when the dialog does.
    CCustomTabCtrl m_tab;
    CPageHost m_pages;
    std::string m_exeFolder;
    // True while the engine runs: the messages that the conversion pumps
    // must not start, end or change anything here.
    bool m_converting = false;
};
