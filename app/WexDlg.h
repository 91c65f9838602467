// CWexDlg: the main dialog (template 102).
#pragma once

#include "app/PageHost.h"
#include "ui/CustomTabCtrl.h"
#include "framework/Dialog.h"
#include "framework/MessageMap.h"
#include "job/target/IfExists.h"

#include <string>

class CPdfTarget;

class CWexDlg : public fw::CDialog {
public:
    // `exeFolder`: the program's folder, the process context being set up
    // (PrepareProcessContext). `startNote`, when not empty, is shown once
    // the dialog is up: why the job is here and not saved already.
    CWexDlg(std::string exeFolder, std::string startNote);
    ~CWexDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void LoadStartupSettings();
    // The "Save as:" proposal: the profile's templates when it has any,
    // else the remembered folder and the name given on the command line.
    std::string ProposeTarget();
    void FillProfileList();
    // Shows `name`'s values everywhere and remembers it as the one chosen.
    void ShowProfile(const std::string& name);
    void OnProfileChosen();
    void OnNewProfile();
    void OnRenameProfile();
    void OnDeleteProfile();
    void OnSavingOptions();
    bool OnShowStartNote(WPARAM wParam, LPARAM lParam, LRESULT& result);
    void SetUpPages();
    void OnStartCreatePdf();
    // The finished PDF at `kept` could not be saved as `outputPath`: the
    // user tries again, picks another name, or leaves it where it is kept.
    // True when it took a name in the end (`savedPath`).
    bool SaveKeptPdf(const std::string& outputPath, const std::string& kept, std::string reason,
                     std::string& savedPath);
    std::string AskForAnotherName(const std::string& outputPath);
    // What is done with an existing file at `path`: Replace where there is
    // none; the answer given in Browse for this path; else the profile's
    // "if exists" option, where "ask" (asked in Browse only) replaces.
    IfExists ChooseForExistingTarget(const std::string& path) const;
    // Append or Prepend: combines the finished PDF with the existing one,
    // asking for its password as often as a wrong one is given. False, with
    // the dialog left open, when it was not saved (the new PDF is kept
    // beside the target where combining failed; nothing is kept where the
    // user cancelled the password).
    bool CommitCombinedPdf(CPdfTarget& target, IfExists action);
    void OnPreview();
    bool OnQueryEndSession(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnEndSession(WPARAM wParam, LPARAM lParam, LRESULT& result);
    [[noreturn]] void EndSession();
    void OnPostActionClicked(UINT id);
    void OnBrowse();
    void OnBannerClicked();
    LRESULT OnTabClicked(NMHDR* header);
    LRESULT OnTabSelChanged(NMHDR* header);
    // False when the shown page kept the focus and so stays shown.
    bool ShowPageForStripNotice(const NMHDR* header);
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
    std::string m_startNote;
    // What "Save as:" was given last; a text the user typed is kept when
    // another profile is chosen.
    std::string m_proposed;
    // The answer to "File Exists" and the path it was given for, so that
    // "Start Create PDF" does not ask again for the path Browse chose.
    std::string m_answeredPath;
    IfExists m_answer = IfExists::Ask;
    // True while the engine runs: the messages that the conversion pumps
    // must not start, end or change anything here.
    bool m_converting = false;
    bool m_previewing = false;
    // The session is ending: the engine's poll ends the run.
    bool m_sessionEnding = false;
    // The conversion's target while the engine runs, for the session's end.
    const class CPdfTarget* m_activeTarget = nullptr;
};
