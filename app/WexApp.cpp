#include "app/WexApp.h"

#include "job/silent/SilentRun.h"
#include "app/WexDlg.h"
#include "framework/Text.h"
#include "framework/Unattended.h"

#include <commctrl.h>

// The single application object, constructed before start-up.
CWexApp theApp;

BOOL CWexApp::InitInstance() {
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    // The About box's link is a SysLink, which needs its class registered.
    controls.dwICC = ICC_WIN95_CLASSES | ICC_LINK_CLASS;
    ::InitCommonControlsEx(&controls);

    SetRegistryKey("Local AppWizard-Generated Applications");

    if (HasSilentSwitch(fw::ProgramArguments())) {
        // A printer queue has nobody to click a box away: every failure
        // ends as a status instead.
        fw::RunUnattended(kSilentFailed, kSilentTerminateLine);
        m_exitStatus = RunSilentJob();
        return FALSE;
    }

    CWexDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
