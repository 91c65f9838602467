/*
 * Runs the Optimization page. OnInitDialog restores the colour model, preset, font compression and
 * PDF/A choices from setting.ini. After that, each click handler writes its single value straight
 * back. Radio clicks pass their control ID, which ChoiceForControl turns into the table row whose
 * value is stored. Messages the map does not handle go to the shared page style.
 */
#include "pages/OptimizationPage.h"

#include "framework/Text.h"
#include "pages/OptimizationChoices.h"
#include "settings/RestoreControls.h"
#include "settings/Singleton.h"

// OnCommandId entries pass the clicked control's ID, so one handler serves the whole radio group.
const fw::MessageEntry<CDialog1> CDialog1::kMessageMap[] = {
    fw::OnCommandId<CDialog1>(BN_CLICKED, IDC_PRESET_SCREEN, &CDialog1::OnPresetClicked),
    fw::OnCommandId<CDialog1>(BN_CLICKED, IDC_PRESET_EBOOK, &CDialog1::OnPresetClicked),
    fw::OnCommandId<CDialog1>(BN_CLICKED, IDC_PRESET_PRINTER, &CDialog1::OnPresetClicked),
    fw::OnCommandId<CDialog1>(BN_CLICKED, IDC_PRESET_PREPRESS, &CDialog1::OnPresetClicked),
    fw::OnCommandId<CDialog1>(BN_CLICKED, IDC_PRESET_DEFAULT, &CDialog1::OnPresetClicked),
    fw::OnCommandId<CDialog1>(BN_CLICKED, IDC_COLOR_GRAY, &CDialog1::OnColorModelClicked),
    fw::OnCommandId<CDialog1>(BN_CLICKED, IDC_COLOR_RGB, &CDialog1::OnColorModelClicked),
    fw::OnCommandId<CDialog1>(BN_CLICKED, IDC_COLOR_CMYK, &CDialog1::OnColorModelClicked),
    fw::OnCommand<CDialog1>(BN_CLICKED, IDC_COMPRESS_FONTS, &CDialog1::OnCompressFontsClicked),
    fw::OnCommand<CDialog1>(CBN_SELCHANGE, IDC_PDFA, &CDialog1::OnPdfaChanged),
};

CDialog1::CDialog1() : COptionPage(IDD_OPTIMIZATION) {}

bool CDialog1::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return fw::Dispatch(this, kMessageMap, message, wParam, lParam, result) ||
           OnStyleMessage(message, wParam, lParam, result);
}

BOOL CDialog1::OnInitDialog() {
    COptionPage::OnInitDialog();
    m_description.Attach(GetDlgItem(IDC_PRESET_DESCRIPTION));
    RestoreRadioGroup(m_hWnd, "command", "-sProcessColorModel", ColorModels, ColorModelCount,
                      IDC_COLOR_GRAY, IDC_COLOR_CMYK, IDC_COLOR_RGB);
    RestoreRadioGroup(m_hWnd, "command", "-dPDFSETTINGS", OptimizationPresets,
                      OptimizationPresetCount, IDC_PRESET_SCREEN, IDC_PRESET_DEFAULT,
                      IDC_PRESET_SCREEN);
    // Written even when unchanged: a value that matches no preset becomes
    // "/screen", the preset shown.
    ApplyPreset(GetCheckedRadioButton(IDC_PRESET_SCREEN, IDC_PRESET_DEFAULT));
    // Only the exact stored text "true" checks the box; any other value leaves it unchecked.
    CheckDlgButton(IDC_COMPRESS_FONTS,
                   CSingleton::GetInstance().Ini().GetString("command", "-dCompressFonts") ==
                       "true");
    HWND pdfa = GetDlgItem(IDC_PDFA);
    for (const PdfaChoice& choice : PdfaChoices) {
        ::SendMessageW(pdfa, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(fw::Widen(choice.label).c_str()));
    }
    ::SendMessageW(pdfa, CB_SETCURSEL,
                   PdfaChoiceIndex(CSingleton::GetInstance().Ini().GetString("option", "pdfa")), 0);
    return TRUE;
}

void CDialog1::ApplyPreset(int controlId) {
    const OptionChoice* row =
        ChoiceForControl(OptimizationPresets, OptimizationPresetCount, controlId);
    // An ID outside the preset table writes nothing and leaves the description as it was.
    if (!row) return;
    WriteSetting("command", "-dPDFSETTINGS", row->value);
    m_description.SetWindowText(row->description);
}

void CDialog1::OnPresetClicked(UINT id) {
    // The clicked button is checked first, so the stored value follows the button the group shows.
    CheckRadioButton(IDC_PRESET_SCREEN, IDC_PRESET_DEFAULT, static_cast<int>(id));
    ApplyPreset(GetCheckedRadioButton(IDC_PRESET_SCREEN, IDC_PRESET_DEFAULT));
}

void CDialog1::OnColorModelClicked(UINT id) {
    CheckRadioButton(IDC_COLOR_GRAY, IDC_COLOR_CMYK, static_cast<int>(id));
    const OptionChoice* row = ChoiceForControl(
        ColorModels, ColorModelCount, GetCheckedRadioButton(IDC_COLOR_GRAY, IDC_COLOR_CMYK));
    if (row) WriteSetting("command", "-sProcessColorModel", row->value);
}

void CDialog1::OnCompressFontsClicked() {
    WriteSetting("command", "-dCompressFonts",
                 FontCompressionValue(IsDlgButtonChecked(IDC_COMPRESS_FONTS)));
}

void CDialog1::OnPdfaChanged() {
    const LRESULT index = ::SendMessageW(GetDlgItem(IDC_PDFA), CB_GETCURSEL, 0, 0);
    // An out-of-range index, such as CB_ERR (-1) when nothing is selected, writes nothing.
    if (index < 0 || index >= PdfaChoiceCount) return;
    const char* value = PdfaChoices[index].value;
    // The empty value of "Off" is passed as null, so the key is removed rather than stored empty.
    WriteSetting("option", "pdfa", *value ? value : nullptr);
}
