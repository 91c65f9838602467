#include "settings/SettingsLocation.h"

#include <windows.h>

namespace {

const char kProductFolder[] = "ORV PDF";

// An environment variable's value; empty when it is missing or longer than
// the buffer (such a value is not used at all, never cut).
std::string Environment(const char* name) {
    char value[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableA(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(value, length) : std::string();
}

std::string UserDataFolder(const std::string& exeFolder, const char* variable) {
    const std::string folder =
        ChooseDataFolder(exeFolder, FolderAcceptsNewFiles(exeFolder), Environment(variable));
    if (folder != exeFolder) ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

}  // namespace

std::string ChooseDataFolder(const std::string& exeFolder, bool exeFolderWritable,
                             const std::string& userFolder) {
    if (exeFolderWritable || userFolder.empty()) return exeFolder;
    const bool endsWithBackslash = userFolder.back() == '\\';
    return userFolder + (endsWithBackslash ? "" : "\\") + kProductFolder;
}

bool FolderAcceptsNewFiles(const std::string& folder) {
    const std::string refused = Environment("ORVPDF_TEST_UNWRITABLE_FOLDER");
    if (!refused.empty() && ::lstrcmpiA(refused.c_str(), folder.c_str()) == 0) return false;
    const std::string probe =
        folder + "\\~orvw" + std::to_string(::GetCurrentProcessId()) + ".tmp";
    HANDLE file = ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

std::string SettingsFolderFor(const std::string& exeFolder) {
    const std::string folder = UserDataFolder(exeFolder, "APPDATA");
    if (folder != exeFolder) {
        // Fails, harmlessly, where the user has a setting.ini already: theirs is kept.
        ::CopyFileA((exeFolder + "\\setting.ini").c_str(), (folder + "\\setting.ini").c_str(), TRUE);
    }
    return folder;
}

std::string LogFolderFor(const std::string& exeFolder) {
    return UserDataFolder(exeFolder, "LOCALAPPDATA");
}
