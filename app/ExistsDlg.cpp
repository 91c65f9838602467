/*
 * Implements the two dialogs for a taken PDF name. CExistsDlg ends with the pressed button's ID,
 * which the static Choice turns into an IfExists value, and CPdfPasswordDlg keeps the typed
 * password for its caller after OK.
 */
#include "app/ExistsDlg.h"

#include "framework/Text.h"
#include "res/ExistsResource.h"

const fw::MessageEntry<CExistsDlg> CExistsDlg::kMessageMap[] = {
    fw::OnCommand<CExistsDlg>(BN_CLICKED, IDYES, &CExistsDlg::OnReplace),
    fw::OnCommand<CExistsDlg>(BN_CLICKED, IDC_APPEND, &CExistsDlg::OnAppend),
    fw::OnCommand<CExistsDlg>(BN_CLICKED, IDC_PREPEND, &CExistsDlg::OnPrepend),
};

std::string ExistsQuestion(const std::string& path) {
    return "The file " + path +
           " exists. Replace it, or add the new pages after (Append) or before (Prepend) its own?";
}

CExistsDlg::CExistsDlg(std::string path, fw::CWnd* parent)
    : fw::CDialog(IDD_FILE_EXISTS, parent), m_path(std::move(path)) {}

BOOL CExistsDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();
    // The question names the path given to the constructor.
    SetDlgItemText(IDC_EXISTS_TEXT, ExistsQuestion(m_path));
    return TRUE;
}

bool CExistsDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return fw::Dispatch(this, kMessageMap, message, wParam, lParam, result);
}

void CExistsDlg::OnAppend() { EndDialog(IDC_APPEND); }

void CExistsDlg::OnPrepend() { EndDialog(IDC_PREPEND); }

// Any other ending, such as IDCANCEL from Cancel, Esc or the close box, gives Ask.
IfExists CExistsDlg::Choice(INT_PTR ended) {
    if (ended == IDYES) return IfExists::Replace;
    if (ended == IDC_APPEND) return IfExists::Append;
    if (ended == IDC_PREPEND) return IfExists::Prepend;
    return IfExists::Ask;
}

CPdfPasswordDlg::CPdfPasswordDlg(std::string path, bool retry, fw::CWnd* parent)
    : fw::CDialog(IDD_PDF_PASSWORD, parent), m_path(std::move(path)), m_retry(retry) {}

// The base initialisation runs first, before the title and text are set.
BOOL CPdfPasswordDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();
    // A title of its own after a wrong password: the user sees at once that
    // this is a second window, not the first one left open.
    ::SetWindowTextW(m_hWnd, m_retry ? L"Wrong password" : L"Password");
    // The text depends on retry as well, for example "That password does not open <path>. Try
    // again:".
    SetDlgItemText(IDC_PASSWORD_TEXT, (m_retry ? "That password does not open " : "A password protects ") +
                                          m_path + (m_retry ? ". Try again:" : ". Its password:"));
    ::SetFocus(GetDlgItem(IDC_PASSWORD_EDIT));
    return FALSE;  // the focus is set
}

// The edit's text is read before EndDialog, so Password() holds it once DoModal returns.
void CPdfPasswordDlg::OnOK() {
    m_password = GetDlgItemText(IDC_PASSWORD_EDIT);
    EndDialog(IDOK);
}
