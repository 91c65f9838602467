/*
 * Runs the Description page. On init it fills the PDF version list, locks it on its first entry,
 * and loads the seven fields from the "description" section. Whenever an edit loses the focus, all
 * seven fields are written back through TransferFields(true). Auto Fill overwrites the fields from
 * the sources and writes them at once. Messages the map does not handle go to the shared page
 * style.
 */
#include "pages/DescriptionPage.h"

#include "framework/Text.h"
#include "settings/Singleton.h"

// IDC_PRODUCER has no entry here because it is disabled and cannot take the focus.
const fw::MessageEntry<CDialog2> CDialog2::kMessageMap[] = {
    fw::OnCommand<CDialog2>(BN_CLICKED, IDC_AUTO_FILL, &CDialog2::AutoFill),
    fw::OnCommand<CDialog2>(EN_KILLFOCUS, IDC_TITLE, &CDialog2::SaveFields),
    fw::OnCommand<CDialog2>(EN_KILLFOCUS, IDC_AUTHOR, &CDialog2::SaveFields),
    fw::OnCommand<CDialog2>(EN_KILLFOCUS, IDC_SUBJECT, &CDialog2::SaveFields),
    fw::OnCommand<CDialog2>(EN_KILLFOCUS, IDC_KEYWORDS, &CDialog2::SaveFields),
    fw::OnCommand<CDialog2>(EN_KILLFOCUS, IDC_CREATION_DATE, &CDialog2::SaveFields),
    fw::OnCommand<CDialog2>(EN_KILLFOCUS, IDC_CREATOR, &CDialog2::SaveFields),
};

CDialog2::CDialog2(const DescriptionSources& sources)
    : COptionPage(IDD_DESCRIPTION), m_sources(sources) {}

bool CDialog2::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return fw::Dispatch(this, kMessageMap, message, wParam, lParam, result) ||
           OnStyleMessage(message, wParam, lParam, result);
}

BOOL CDialog2::OnInitDialog() {
    COptionPage::OnInitDialog();
    // The stored "/Producer" replaces this text below, even when empty.
    SetDlgItemText(IDC_PRODUCER, CreatorName);
    ::EnableWindow(GetDlgItem(IDC_PRODUCER), FALSE);
    // The list is filled before ResetPdfVersionList, so that selecting index 0 has an entry to
    // select.
    for (const char* version : PdfVersions) {
        ::SendDlgItemMessageW(m_hWnd, IDC_PDF_VERSION, CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(fw::Widen(version).c_str()));
    }
    ResetPdfVersionList();
    // Loaded last, so the stored texts replace the defaults set above.
    TransferFields(false);
    return TRUE;
}

void CDialog2::TransferFields(bool save) {
    const CIni& ini = CSingleton::GetInstance().Ini();
    for (const DescriptionField& field : DescriptionFields) {
        if (save) {
            // Each save writes all seven keys, the disabled producer's too.
            WriteSetting("description", field.key, GetDlgItemText(field.controlId).c_str());
        } else {
            SetDlgItemText(field.controlId, ini.GetString("description", field.key));
        }
    }
}

void CDialog2::ResetPdfVersionList() {
    ::SendDlgItemMessageW(m_hWnd, IDC_PDF_VERSION, CB_SETCURSEL, 0, 0);
    ::EnableWindow(GetDlgItem(IDC_PDF_VERSION), FALSE);
}

void CDialog2::AutoFill() {
    const DescriptionTexts texts = AutoFillTexts(m_sources);
    for (int i = 0; i < DescriptionFieldCount; ++i) {
        // texts[i] belongs to DescriptionFields[i]; both follow the same seven-entry order.
        SetDlgItemText(DescriptionFields[i].controlId, texts[i]);
    }
    ResetPdfVersionList();
    // Stored at once, as a focus change would, so the next conversion uses
    // the texts the fields show.
    TransferFields(true);
}
