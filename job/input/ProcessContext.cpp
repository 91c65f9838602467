#include "job/input/ProcessContext.h"

#include "job/input/JobInput.h"
#include "job/input/TempFile.h"
#include "framework/Text.h"
#include "settings/InstallRecord.h"
#include "settings/SettingsLocation.h"
#include "settings/Singleton.h"
#include "settings/UserManip.h"

#include <windows.h>

std::string PrepareProcessContext() {
    CaptureJobInput();
    CUserManip::ImpersonateProcessUser();
    // Files of ours that a run which never ended (a crash, a session that
    // ended under it) left in the temporary folder.
    DeleteLeftoverTempFiles();

    const std::string exeFolder = ExecutableFolder();
    CSingleton::GetInstance().SetFolder(SettingsFolderFor(exeFolder, CopyKindOf(exeFolder)));
    return exeFolder;
}
