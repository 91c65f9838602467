// CDialog1: the Optimization page (template 129). Output preset, colour
// model, font compression and PDF/A, each stored in setting.ini at the click.
#pragma once

#include "framework/MessageMap.h"
#include "pages/OptionPage.h"

class CDialog1 : public COptionPage {
public:
    CDialog1();

    BOOL OnInitDialog() override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnPresetClicked(UINT id);
    void OnColorModelClicked(UINT id);
    void OnCompressFontsClicked();
    void OnPdfaChanged();
    // Stores the preset of `controlId` and shows its description.
    void ApplyPreset(int controlId);

    static const fw::MessageEntry<CDialog1> kMessageMap[];

    fw::CWnd m_description;
};
