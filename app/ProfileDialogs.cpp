/*
 * Two modal dialogs. CProfileNameDlg shows a prompt and a name; its OnOK runs the caller's check
 * and keeps the dialog open with a warning until the check passes. CSavingDlg fills its controls
 * from the selected profile's stored saving options. On OK it checks the folder and name templates
 * before writing all four options, and a refused template leaves the dialog open with the fault
 * selected.
 */
#include "app/ProfileDialogs.h"

#include "framework/Text.h"
#include "job/target/IfExists.h"
#include "job/target/NameTemplate.h"
#include "job/target/ProfileTarget.h"
#include "res/ExistsResource.h"
#include "res/ProfileResource.h"
#include "settings/Singleton.h"

#include <windows.h>

namespace {

constexpr char kCaption[] = "ORV PDF Creator";

constexpr char kTokensText[] =
    "Tokens: <Title> <Author> <Subject> <Keywords> <DocumentName> <User> <Computer> <Printer> "
    "<Profile> <Date> <Time> <DateTime:yyyy-MM-dd HH-mm> <Counter> <Counter:3> <Env:NAME>.\r\n"
    "No folder: the folder chosen last. No file name: <Title>. If the file exists, auto-save "
    "gives the new one \" (2)\", \" (3)\", ... unless \"If it exists\" says to replace it or add "
    "to it; \"Ask\" asks in the dialog.";

}  // namespace

CProfileNameDlg::CProfileNameDlg(std::string prompt, std::string initial,
                                 std::function<std::string(const std::string&)> check, fw::CWnd* parent)
    : fw::CDialog(IDD_PROFILE_NAME, parent),
      m_prompt(std::move(prompt)),
      m_name(std::move(initial)),
      m_check(std::move(check)) {}

BOOL CProfileNameDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROFILE_NAME_TEXT, m_prompt);
    SetDlgItemText(IDC_PROFILE_NAME_EDIT, m_name);
    // Selecting the whole initial name lets typing replace it.
    const HWND edit = GetDlgItem(IDC_PROFILE_NAME_EDIT);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SetFocus(edit);
    return FALSE;  // the focus is set
}

void CProfileNameDlg::OnOK() {
    const std::string name = GetDlgItemText(IDC_PROFILE_NAME_EDIT);
    // Without a check, every text is accepted, an empty one included.
    const std::string problem = m_check ? m_check(name) : std::string();
    if (!problem.empty()) {
        MessageBox(problem, kCaption, MB_OK | MB_ICONWARNING);
        ::SetFocus(GetDlgItem(IDC_PROFILE_NAME_EDIT));
        return;
    }
    // m_name changes only here, so after Cancel Name() still gives the initial text.
    m_name = name;
    EndDialog(IDOK);
}

CSavingDlg::CSavingDlg(fw::CWnd* parent) : fw::CDialog(IDD_PROFILE_SAVING, parent) {}

BOOL CSavingDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();
    const SavingOptions options = ReadSavingOptions(StoredSettingReader());
    ::SetWindowTextW(m_hWnd, fw::Widen("Saving: " + CSingleton::GetInstance().Profile()).c_str());
    CheckDlgButton(IDC_AUTO_SAVE, options.autoSave);
    SetDlgItemText(IDC_SAVE_FOLDER, options.folderTemplate);
    SetDlgItemText(IDC_NAME_TEMPLATE, options.nameTemplate);
    SetDlgItemText(IDC_TOKENS_TEXT, kTokensText);
    const HWND list = GetDlgItem(IDC_IF_EXISTS);
    const IfExists stored = ReadIfExists(StoredSettingReader());
    // Items are added in table order; a stored value that matches no row leaves nothing selected,
    // which OnOK then stores as Ask.
    for (int i = 0; i < kIfExistsChoiceCount; ++i) {
        ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fw::Widen(kIfExistsChoices[i].label).c_str()));
        if (kIfExistsChoices[i].choice == stored) ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
    return TRUE;
}

bool CSavingDlg::CheckTemplate(int controlId, bool isFolder) {
    const std::string text = GetDlgItemText(controlId);
    // An empty field is accepted unchecked; OnOK then stores it as null.
    if (text.empty()) return true;
    const std::vector<TemplateProblem> problems =
        isFolder ? FindFolderTemplateProblems(text) : FindNameTemplateProblems(text);
    if (problems.empty()) return true;
    // Only the first problem found is selected in the field.
    MessageBox(DescribeTemplateProblem(text, isFolder), kCaption, MB_OK | MB_ICONWARNING);
    const HWND edit = GetDlgItem(controlId);
    ::SetFocus(edit);
    // The edit control counts UTF-16 units; the problem's place is in bytes.
    const size_t start = fw::Utf16Length(text.substr(0, problems.front().offset));
    // Example: in "é<X>" a problem at byte offset 2 starts at UTF-16 unit 1, because é takes two
    // bytes but one unit.
    const size_t length = fw::Utf16Length(text.substr(problems.front().offset, problems.front().length));
    ::SendMessageW(edit, EM_SETSEL, start, start + length);
    return false;
}

void CSavingDlg::OnOK() {
    // Short-circuit: the name template is checked only after the folder template passes, so only
    // one note shows at a time.
    if (!CheckTemplate(IDC_SAVE_FOLDER, true) || !CheckTemplate(IDC_NAME_TEMPLATE, false)) return;
    const std::string folder = GetDlgItemText(IDC_SAVE_FOLDER);
    const std::string name = GetDlgItemText(IDC_NAME_TEMPLATE);
    WriteSetting("option", kAutoSaveKey, IsDlgButtonChecked(IDC_AUTO_SAVE) ? "true" : "false");
    // An empty template is written as null, not as an empty string.
    WriteSetting("option", kSaveFolderKey, folder.empty() ? nullptr : folder.c_str());
    WriteSetting("option", kNameTemplateKey, name.empty() ? nullptr : name.c_str());
    // The list is not sorted: its index is the row of kIfExistsChoices.
    const LRESULT chosen = ::SendMessageW(GetDlgItem(IDC_IF_EXISTS), CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected; that counts as Ask, as does an
    // index past the table.
    const bool ask = chosen < 0 || chosen >= kIfExistsChoiceCount || kIfExistsChoices[chosen].choice == IfExists::Ask;
    WriteSetting("option", kIfExistsKey, ask ? nullptr : kIfExistsChoices[chosen].value);
    // Reached only after all four options are written; a failed check has already returned without
    // writing any of them.
    EndDialog(IDOK);
}
