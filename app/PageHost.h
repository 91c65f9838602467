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

    // Makes the pages afresh from the selected profile's file, each in its
    // place, the shown page shown again: another profile was chosen. The
    // focus must not be on a page (a page's field stores itself when it
    // loses the focus, which would then write into the new profile).
    void Reload(fw::CDialog& dialog);

    static constexpr int PageCount = 3;
    // Page i belongs to tab i: Optimization, Description, Security.
    fw::CDialog& Page(int index);
    // Shows page `index` and hides the others. When the keyboard focus is in
    // a page being hidden, it moves first to the first control of the page
    // being shown, so nothing is typed into or checked on a hidden page.
    // A field that refuses to be left (its check put the focus back into
    // it) keeps its page: nothing changes, and the result is false.
    bool ShowPage(int index);
    int ShownPage() const { return m_shown; }

private:
    // Destroyed in reverse: Security, Description, Optimization.
    CDialog1 m_optimization;
    CDialog2 m_description;
    CDialog3 m_security;
    int m_shown = 0;
};
