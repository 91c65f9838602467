// The small windows behind the profile buttons of the main dialog: the name
// of a new or renamed profile, and the saving options of the profile shown.
#pragma once

#include "framework/Dialog.h"

#include <functional>
#include <string>

// Asks for a profile name. OK is refused, with a note and the text kept,
// while `check` says what is wrong with it (ProfileNameProblem, or a
// profile of that name exists); Name() is the accepted text.
class CProfileNameDlg : public fw::CDialog {
public:
    CProfileNameDlg(std::string prompt, std::string initial,
                    std::function<std::string(const std::string&)> check, fw::CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::string& Name() const { return m_name; }

private:
    std::string m_prompt;
    std::string m_name;
    std::function<std::string(const std::string&)> m_check;
};

// "Save automatically", the folder template, the name template and "if
// exists" of the selected profile. OK checks both templates (an unknown
// token is named and selected where it stands, never dropped) and writes
// the four options at once ("ask" by removing the key); Cancel writes
// nothing.
class CSavingDlg : public fw::CDialog {
public:
    explicit CSavingDlg(fw::CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // False, after the note and with the template's fault selected, when the
    // field's template has a problem.
    bool CheckTemplate(int controlId, bool isFolder);
};
