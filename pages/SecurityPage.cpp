#include "pages/SecurityPage.h"

#include "pages/PasswordField.h"
#include "settings/ArchiveOptions.h"
#include "settings/RestoreControls.h"
#include "settings/SettingText.h"
#include "settings/Singleton.h"

namespace {

// Passwords go inside double quotes, so blanks and quotes at their ends
// survive the reader; an empty password removes the key.
void WritePassword(const char* key, bool store, const std::string& password) {
    WriteSetting("command", key, store ? QuotedSettingValue(password).c_str() : nullptr);
}

}  // namespace

const fw::MessageEntry<CDialog3> CDialog3::kMessageMap[] = {
    fw::OnCommand<CDialog3>(BN_CLICKED, IDC_SET_PASSWORD, &CDialog3::OnSetPasswordClicked),
    fw::OnCommand<CDialog3>(BN_CLICKED, IDC_ALLOW_LOW_PRINT, &CDialog3::OnPermissionClicked),
    fw::OnCommand<CDialog3>(BN_CLICKED, IDC_ALLOW_CHANGE, &CDialog3::OnPermissionClicked),
    fw::OnCommand<CDialog3>(BN_CLICKED, IDC_ALLOW_COPY, &CDialog3::OnPermissionClicked),
    fw::OnCommand<CDialog3>(BN_CLICKED, IDC_ALLOW_COMMENT, &CDialog3::OnPermissionClicked),
    fw::OnCommand<CDialog3>(BN_CLICKED, IDC_ALLOW_FORM_FILL, &CDialog3::OnPermissionClicked),
    fw::OnCommand<CDialog3>(BN_CLICKED, IDC_ALLOW_EXTRACT, &CDialog3::OnPermissionClicked),
    fw::OnCommand<CDialog3>(BN_CLICKED, IDC_ALLOW_ASSEMBLE, &CDialog3::OnPermissionClicked),
    fw::OnCommand<CDialog3>(BN_CLICKED, IDC_ALLOW_HIGH_PRINT, &CDialog3::OnPermissionClicked),
    fw::OnCommandId<CDialog3>(BN_CLICKED, IDC_KEY_40, &CDialog3::OnKeyLengthClicked),
    fw::OnCommandId<CDialog3>(BN_CLICKED, IDC_KEY_128, &CDialog3::OnKeyLengthClicked),
    fw::OnCommandId<CDialog3>(BN_CLICKED, IDC_KEY_AES256, &CDialog3::OnKeyLengthClicked),
    fw::OnCommand<CDialog3>(EN_KILLFOCUS, IDC_USER_PASSWORD, &CDialog3::OnUserPasswordLeft),
    fw::OnCommand<CDialog3>(EN_KILLFOCUS, IDC_OWNER_PASSWORD, &CDialog3::OnOwnerPasswordLeft),
    fw::OnMessage<CDialog3>(WM_SHOWWINDOW, &CDialog3::OnShowWindow),
};

CDialog3::CDialog3() : COptionPage(IDD_SECURITY) {}

bool CDialog3::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return fw::Dispatch(this, kMessageMap, message, wParam, lParam, result) ||
           OnStyleMessage(message, wParam, lParam, result);
}

BOOL CDialog3::OnInitDialog() {
    COptionPage::OnInitDialog();
    RestorePermissions();
    // Shown as stored, even a user password without an owner password.
    const CIni& ini = CSingleton::GetInstance().Ini();
    CheckRadioButton(IDC_KEY_40, IDC_KEY_AES256,
                     EncryptionLevelControl(ini.GetString("command", "-dKeyLength"),
                                            ini.GetString("option", "encryption")));
    const std::string user = ini.GetString("command", "-sUserPassword");
    if (!user.empty()) SetDlgItemText(IDC_USER_PASSWORD, user);
    const std::string owner = ini.GetString("command", "-sOwnerPassword");
    if (!owner.empty()) SetDlgItemText(IDC_OWNER_PASSWORD, owner);
    // The box says what the conversion will do with what is stored; the
    // stored value itself is left as it is until the user clicks the box.
    CheckDlgButton(IDC_SET_PASSWORD,
                   ShowsPasswordProtection(ini.GetString("option", "set password"), user, owner));
    EnableSecurityControls();
    RefuseControlCharacters(GetDlgItem(IDC_USER_PASSWORD));
    RefuseControlCharacters(GetDlgItem(IDC_OWNER_PASSWORD));
    return TRUE;
}

void CDialog3::RestorePermissions() {
    const PermissionBoxes boxes = PermissionBoxesFor(CSingleton::GetInstance().Ini().GetPermissions());
    for (int i = 0; i < PermissionBitCount; ++i) {
        if (boxes[i]) CheckDlgButton(PermissionBits[i].controlId, true);
    }
}

void CDialog3::EnableSecurityControls() {
    // PDF/A is chosen on the Optimization page while this page is hidden;
    // it is read again each time this page is shown (OnShowWindow).
    const bool pdfaOn = PdfaPart(CSingleton::GetInstance().Ini().GetString("option", "pdfa")) != 0;
    const SecurityEnabling enabling =
        SecurityEnablingFor(pdfaOn, IsDlgButtonChecked(IDC_SET_PASSWORD));
    ::EnableWindow(GetDlgItem(IDC_SET_PASSWORD), enabling.setPasswordBox ? TRUE : FALSE);
    for (int id : SecurityControls) {
        ::EnableWindow(GetDlgItem(id), enabling.otherControls ? TRUE : FALSE);
    }
    ::ShowWindow(GetDlgItem(IDC_PDFA_NOTE), enabling.pdfaNote ? SW_SHOWNA : SW_HIDE);
}

bool CDialog3::OnShowWindow(WPARAM wParam, LPARAM, LRESULT&) {
    if (wParam) EnableSecurityControls();
    return false;
}

void CDialog3::OnSetPasswordClicked() {
    WriteSetting("option", "set password", IsDlgButtonChecked(IDC_SET_PASSWORD) ? "true" : "false");
    EnableSecurityControls();
}

void CDialog3::OnPermissionClicked() {
    PermissionBoxes checked{};
    for (int i = 0; i < PermissionBitCount; ++i) {
        checked[i] = IsDlgButtonChecked(PermissionBits[i].controlId);
    }
    WriteSetting("command", "-dPermissions", PermissionText(PermissionSum(checked)).c_str());
}

void CDialog3::OnKeyLengthClicked(UINT id) {
    CheckRadioButton(IDC_KEY_40, IDC_KEY_AES256, static_cast<int>(id));
    const int checked = GetCheckedRadioButton(IDC_KEY_40, IDC_KEY_AES256);
    for (const OptionChoice& row : KeyLengths) {
        if (row.controlId != checked) continue;
        WriteSetting("command", "-dKeyLength", row.value);
        WriteSetting("command", "-dEncryptionR", EncryptionRevision);
        WriteSetting("option", "encryption",
                     checked == IDC_KEY_AES256 ? kAes256EncryptionValue : nullptr);
    }
}

void CDialog3::OnUserPasswordLeft() {
    const std::string user = GetDlgItemText(IDC_USER_PASSWORD);
    const std::string owner = GetDlgItemText(IDC_OWNER_PASSWORD);
    // The note asks for the owner password first: the focus goes there.
    ApplyPasswordCheck(CheckUserPassword(user, owner), IDC_OWNER_PASSWORD, user, owner);
}

void CDialog3::OnOwnerPasswordLeft() {
    const std::string user = GetDlgItemText(IDC_USER_PASSWORD);
    const std::string owner = GetDlgItemText(IDC_OWNER_PASSWORD);
    ApplyPasswordCheck(CheckOwnerPassword(user, owner), IDC_OWNER_PASSWORD, user, owner);
}

void CDialog3::ApplyPasswordCheck(const PasswordCheck& check, int noteFocusId,
                                  const std::string& user, const std::string& owner) {
    // The user field is emptied before the note, so that the focus moves of
    // the note cannot make the user field refuse its text a second time.
    if (check.emptyUserField) SetDlgItemText(IDC_USER_PASSWORD, "");
    if (check.showNote) {
        MessageBox(OwnerFirstNote, OwnerFirstCaption, MB_OK | MB_ICONEXCLAMATION);
        HWND field = GetDlgItem(noteFocusId);
        ::SetFocus(field);
        ::SetActiveWindow(field);
    }
    if (check.touchOwner) WritePassword("-sOwnerPassword", check.storeOwner, owner);
    if (check.touchUser) WritePassword("-sUserPassword", check.storeUser, user);
}
