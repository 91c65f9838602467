// CProgressDlg: the "Creating PDF" window of a long conversion, modeless and
// owned by the main dialog. It shows the figures it is given and remembers a
// press of "Cancel" (or Esc, or the close box); the conversion asks for it.
#pragma once

#include "job/conversion/JobProgress.h"
#include "framework/Dialog.h"

#include <string>

class CProgressDlg : public fw::CDialog {
public:
    CProgressDlg();

    BOOL OnInitDialog() override;
    // Return does nothing here: only Cancel ends anything.
    void OnOK() override {}
    void OnCancel() override;

    // Shows the figures; the text is set only when it changed, so the line
    // does not flicker.
    void ShowFigures(const ProgressFigures& figures);
    bool CancelRequested() const { return m_cancelRequested; }

private:
    void CentreOverOwner();

    bool m_cancelRequested = false;
    std::string m_shownText;
    int m_shownPermille = -1;
};
