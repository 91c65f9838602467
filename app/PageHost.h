// The three option pages of the main dialog: created as its children below
// the place of the tab strip (control 1007), the Optimization page shown,
// and the dialog sized around them.
#pragma once

#include "pages/DescriptionPage.h"
#include "pages/OptimizationPage.h"
#include "pages/SecurityPage.h"

class CPageHost {
public:
    CPageHost();

    // Run once from the main dialog's initialisation, after the settings
    // path is set and before the dialog is centred.
    void SetUp(fw::CDialog& dialog);

    static constexpr int PageCount = 3;
    // Page i belongs to tab i: Optimization, Description, Security.
    fw::CDialog& Page(int index);
    void ShowPage(int index);

private:
    // Destroyed in reverse: Security, Description, Optimization.
    CDialog1 m_optimization;
    CDialog2 m_description;
    CDialog3 m_security;
};
