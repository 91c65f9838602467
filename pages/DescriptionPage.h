// CDialog2: the Description page (template 130). Seven document-information
// texts, stored together whenever an editable field loses the focus, and
// "Automaticly Fill".
#pragma once

#include "framework/MessageMap.h"
#include "pages/DescriptionFields.h"
#include "pages/OptionPage.h"

class CDialog2 : public COptionPage {
public:
    explicit CDialog2(const DescriptionSources& sources);

    BOOL OnInitDialog() override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void TransferFields(bool save);
    void SaveFields() { TransferFields(true); }
    void AutoFill();
    void ResetPdfVersionList();

    static const fw::MessageEntry<CDialog2> kMessageMap[];

    DescriptionSources m_sources;
};
