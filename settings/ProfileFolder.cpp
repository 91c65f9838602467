/*
 * Decides where the selected profile's remembered output folder is read from and written to. For
 * Default it is the registry's DefaultDir; for every other profile it is that profile's [option]
 * "last folder", with Default's folder proposed while that value is empty.
 */
#include "settings/ProfileFolder.h"

#include "framework/Text.h"
#include "settings/DefaultDir.h"
#include "settings/ProfileStore.h"
#include "settings/Singleton.h"

const char kLastFolderKey[] = "last folder";

std::string ReadProfileFolder(CRegStore& store, const std::string& exeFolder) {
    // Read first even for other profiles, so `store` is left on the key that WriteDefaultDir later
    // expects.
    const std::string fallback = ReadDefaultDir(store, exeFolder);
    CSingleton& settings = CSingleton::GetInstance();
    if (IsDefaultProfile(settings.Profile())) return fallback;
    const std::string own = settings.Ini().GetString("option", kLastFolderKey);
    return own.empty() ? fallback : own;
}

void WriteProfileFolder(CRegStore& store, const std::string& chosenPath) {
    CSingleton& settings = CSingleton::GetInstance();
    if (IsDefaultProfile(settings.Profile())) {
        WriteDefaultDir(store, chosenPath);
        return;
    }
    const std::string folder = fw::FolderOf(chosenPath);
    // A root alone ("C:") would be read as the current folder of that drive.
    if (folder.empty() || folder.back() == ':') return;
    WriteSetting("option", kLastFolderKey, folder.c_str());
}
