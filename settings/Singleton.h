// CSingleton: the one process-wide holder of the settings file's location.
// Created on first use, destroyed at process exit.
#pragma once

#include "settings/Ini.h"
#include "settings/SettingReader.h"

#include <string>

class CSingleton {
public:
    static CSingleton& GetInstance();

    // Stores the folder (UTF-8; normally the executable's, without a
    // trailing backslash) and points the reader at setting.ini inside it:
    // the profile "Default".
    void SetFolder(const std::string& folder);

    // Points the reader, and WriteSetting, at the file of profile `name`
    // in the folder (ProfileFilePath); the name as the profile store gives
    // it.
    void SelectProfile(const std::string& name);

    const std::string& Folder() const { return m_folder; }
    const std::string& Profile() const { return m_profile; }
    CIni& Ini() { return m_ini; }
    const char* SettingsPath() const { return m_ini.Path(); }

    virtual ~CSingleton() = default;

private:
    CSingleton() = default;
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

    std::string m_folder;
    std::string m_profile;
    CIni m_ini;
};

// The path of setting.ini for a folder: one backslash between the two, none
// added when the folder already ends with one.
std::string SettingsPathForFolder(const std::string& folder);

// Writes one value (UTF-8) of setting.ini; a null value removes the key.
// Control characters are written as blanks (SingleLineSettingValue); the
// file's encoding follows WriteIniValue. Nothing is written while no folder
// is set. The result is not looked at: a failed write leaves the control
// showing the choice.
void WriteSetting(const char* section, const char* key, const char* value);

// Reads the selected profile's file (CSingleton's reader) as the plain
// functions of the conversion take settings.
SettingReader StoredSettingReader();
