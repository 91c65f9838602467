/*
 * Sets up each run in a fixed order. The job input handle is captured, the process user is
 * impersonated and leftover temporary files are deleted. The settings folder is set before
 * profiles are seeded and chosen, since both read that folder.
 */
#include "job/input/ProcessContext.h"

#include "job/input/JobInput.h"
#include "job/input/TempFile.h"
#include "framework/Text.h"
#include "settings/InstallRecord.h"
#include "settings/ProfileStore.h"
#include "settings/RunProfile.h"
#include "settings/SettingsLocation.h"
#include "settings/Singleton.h"
#include "settings/UserManip.h"

#include <windows.h>

namespace {

std::string Prepare(bool lastChosenWithoutSwitch, std::string* profileError) {
    CaptureJobInput();
    CUserManip::ImpersonateProcessUser();
    // Files of ours that a run which never ended (a crash, a session that
    // ended under it) left in the temporary folder.
    DeleteLeftoverTempFiles();

    const std::string exeFolder = ExecutableFolder();
    CSingleton& settings = CSingleton::GetInstance();
    settings.SetFolder(SettingsFolderFor(exeFolder, CopyKindOf(exeFolder)));
    SeedProfiles(exeFolder, settings.Folder());
    const RunProfileChoice choice = ChooseRunProfile(fw::ProgramArguments(), settings.Folder());
    // When choice.named is set the chosen profile is taken; otherwise it is taken only if
    // lastChosenWithoutSwitch is true, so an unattended run without /profile gets kDefaultProfile.
    settings.SelectProfile(choice.named || lastChosenWithoutSwitch ? choice.profile : kDefaultProfile);
    if (profileError) *profileError = choice.error;
    return exeFolder;
}

}  // namespace

std::string PrepareProcessContext(std::string* profileError) { return Prepare(true, profileError); }

std::string PrepareUnattendedProcessContext(std::string* profileError) { return Prepare(false, profileError); }
