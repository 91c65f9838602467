// Run from a copy in a folder of any name: finds its own folder, keeps its
// settings there as the program does, and stores that folder in them.
#include "settings/InstallRecord.h"
#include "settings/SettingsLocation.h"
#include "settings/Singleton.h"

int main() {
    const std::string folder = ExecutableFolder();
    if (folder.empty()) return 1;
    CSingleton::GetInstance().SetFolder(SettingsFolderFor(folder, CopyKindOf(folder)));
    WriteSetting("probe", "folder", folder.c_str());
    return 0;
}
