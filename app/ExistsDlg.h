// The windows for a PDF name that is already taken: what to do with the
// existing file, and the password of a protected one.
#pragma once

#include "framework/Dialog.h"
#include "framework/MessageMap.h"
#include "job/target/IfExists.h"

#include <string>

// "File Exists": Replace, Append, Prepend or Cancel. DoModal ends with
// IDYES (Replace), IDC_APPEND, IDC_PREPEND or IDCANCEL (Cancel, Esc, the
// close box); Choice() turns that into the choice, Ask for Cancel.
class CExistsDlg : public fw::CDialog {
public:
    CExistsDlg(std::string path, fw::CWnd* parent);

    BOOL OnInitDialog() override;
    // Return replaces, as the default button says and the former Yes did.
    void OnOK() override { EndDialog(IDYES); }
    static IfExists Choice(INT_PTR ended);

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnReplace() { EndDialog(IDYES); }
    void OnAppend();
    void OnPrepend();

    static const fw::MessageEntry<CExistsDlg> kMessageMap[];

    std::string m_path;
};

// Asks for the password of the protected PDF at `path`; `retry` says the
// last one did not open it. Password() is what was typed (UTF-8).
class CPdfPasswordDlg : public fw::CDialog {
public:
    CPdfPasswordDlg(std::string path, bool retry, fw::CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    const std::string& Password() const { return m_password; }

private:
    std::string m_path;
    bool m_retry;
    std::string m_password;
};

// The question's text for the file at `path`.
std::string ExistsQuestion(const std::string& path);
