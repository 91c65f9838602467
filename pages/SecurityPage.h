// CDialog3: the Security page (template 131). Passwords, encryption level
// and permissions, all used only while "Set password to protect." is not
// stored as "false" and PDF/A is off.
#pragma once

#include "framework/MessageMap.h"
#include "pages/OptionPage.h"
#include "pages/SecurityRules.h"

class CDialog3 : public COptionPage {
public:
    CDialog3();

    BOOL OnInitDialog() override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnSetPasswordClicked();
    void OnPermissionClicked();
    void OnKeyLengthClicked(UINT id);
    void OnUserPasswordLeft();
    void OnOwnerPasswordLeft();
    void ApplyPasswordCheck(const PasswordCheck& check, int noteFocusId, const std::string& user,
                            const std::string& owner);
    void RestorePermissions();
    void EnableSecurityControls();
    bool OnShowWindow(WPARAM wParam, LPARAM lParam, LRESULT& result);

    static const fw::MessageEntry<CDialog3> kMessageMap[];
};
