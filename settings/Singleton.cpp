/*
 * Holds the process's settings location. SetFolder records the folder and selects Default, and
 * SelectProfile points the CIni at that profile's file. WriteSetting and StoredSettingReader act
 * on whichever file is selected at the time they run.
 */
#include "settings/Singleton.h"

#include "framework/Text.h"
#include "settings/IniFile.h"
#include "settings/ProfileStore.h"
#include "settings/SettingText.h"

CSingleton& CSingleton::GetInstance() {
    static CSingleton instance;
    return instance;
}

void CSingleton::SetFolder(const std::string& folder) {
    m_folder = folder;
    // Resetting to Default keeps a profile chosen for an earlier folder from being looked up in
    // this one.
    SelectProfile(kDefaultProfile);
}

void CSingleton::SelectProfile(const std::string& name) {
    m_profile = name;
    m_ini.SetPath(ProfileFilePath(m_folder, name));
}

std::string SettingsPathForFolder(const std::string& folder) {
    size_t last = fw::FindLastBackslash(folder);
    // "C:\" gives "C:\setting.ini", and "C:\data" gives "C:\data\setting.ini".
    if (last != std::string::npos && last + 1 == folder.size()) return folder + "setting.ini";
    return folder + "\\setting.ini";
}

void WriteSetting(const char* section, const char* key, const char* value) {
    // Without a file name the call would write to win.ini.
    const char* path = CSingleton::GetInstance().SettingsPath();
    if (!path) return;
    // The cleaned text is kept in a local so that its c_str stays valid for the whole call.
    const std::string line = value ? SingleLineSettingValue(value) : std::string();
    WriteIniValue(path, section, key, value ? line.c_str() : nullptr);
}

SettingReader StoredSettingReader() {
    CIni& ini = CSingleton::GetInstance().Ini();
    // The lambda holds a reference to the singleton's reader, so a later SelectProfile changes
    // what it reads.
    return [&ini](const char* section, const char* key) { return ini.GetString(section, key); };
}
