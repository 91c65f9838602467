// What the three option pages share: a child dialog with the white page
// style and frame, on which Return and Esc do nothing (they belong to the
// main dialog), and the settings path set before any page is made.
#pragma once

#include "framework/Dialog.h"
#include "ui/MyStyle.h"

class COptionPage : public fw::CDialog {
public:
    using fw::CDialog::CDialog;

    void OnOK() override {}
    void OnCancel() override {}

protected:
    // WM_CTLCOLOR... and WM_PAINT through the page style; false for any
    // other message.
    bool OnStyleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    CMyStyle m_style;
};
