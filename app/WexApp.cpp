#include "app/WexApp.h"

#include "job/silent/SilentRun.h"
#include "app/AutoSaveRun.h"
#include "app/WexDlg.h"
#include "job/input/ProcessContext.h"
#include "job/target/ProfileTarget.h"
#include "settings/ProfileStore.h"
#include "settings/RunProfile.h"
#include "settings/Singleton.h"
#include "framework/Text.h"
#include "framework/Unattended.h"

#include <commctrl.h>

namespace {

// The profile that saves this job by itself, or empty when the dialog is
// for it. A job named for a profile (a printer bound to it, /profile) is
// that profile's; any other job is the main printer's, whose profile is
// "Default", whatever profile the dialog showed last: so choosing a profile
// in the dialog once never sends the next job past the dialog.
std::string ProfileThatSavesThisJob() {
    CSingleton& settings = CSingleton::GetInstance();
    bool named = false;
    ProfileArgument(fw::ProgramArguments(), named);
    const std::string profile = named ? settings.Profile() : std::string(kDefaultProfile);
    CIni ini;
    ini.SetPath(ProfileFilePath(settings.Folder(), profile));
    const SavingOptions options =
        ReadSavingOptions([&ini](const char* section, const char* key) { return ini.GetString(section, key); });
    return options.autoSave ? profile : std::string();
}

}  // namespace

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

    std::string profileError;
    const std::string exeFolder = PrepareProcessContext(&profileError);
    std::string note;
    if (!profileError.empty()) {
        // The job stays: the user sees which options it gets before saving.
        note = profileError + " The options of the profile \"Default\" are shown.";
    } else if (const std::string saver = ProfileThatSavesThisJob(); !saver.empty()) {
        CSingleton::GetInstance().SelectProfile(saver);
        const AutoSaveResult saved = RunAutoSave(exeFolder);
        if (saved.kind == AutoSaveResult::Kind::Saved) return FALSE;
        if (saved.kind == AutoSaveResult::Kind::NotSaved) {
            note = "The PDF could not be saved automatically:\n\n" + saved.note +
                   "\n\nThe job is still here: save it another way.";
        }
    }

    CWexDlg dialog(exeFolder, note);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
