#include "settings/SettingsLocation.h"

#include "seams/TestSeams.h"

#include "framework/Text.h"

#include <windows.h>

namespace {

const char kProductFolder[] = "ORV PDF";

// An environment variable's value in UTF-8, whole whatever its length;
// empty when it is missing.
std::string Environment(const char* name) {
    const std::wstring wideName = fw::Widen(name);
    DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    // The value may change between the calls: a result that no longer fits
    // asks for a larger buffer, so a value is never cut.
    while (size > 0) {
        std::wstring value(size, L'\0');
        const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), &value[0], size);
        if (length < size) {
            value.resize(length);
            return fw::Narrow(value);
        }
        size = length;
    }
    return std::string();
}

std::string UserDataFolder(const std::string& exeFolder, CopyKind kind, const char* variable) {
    // An installed copy never needs the probe: its answer would not change
    // the folder.
    const bool writable = kind == CopyKind::kPortable && FolderAcceptsNewFiles(exeFolder);
    const std::string folder = ChooseDataFolder(exeFolder, kind, writable, Environment(variable));
    if (folder != exeFolder) ::CreateDirectoryW(fw::Widen(folder).c_str(), nullptr);
    return folder;
}

}  // namespace

std::string ExecutableFolder() {
    // The longest path the system gives is 32767 units; a cut result (the
    // buffer filled) is asked for again with twice the room.
    for (DWORD size = MAX_PATH; size <= 65536; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = ::GetModuleFileNameW(nullptr, &path[0], size);
        if (length == 0) return std::string();
        if (length < size) {
            path.resize(length);
            return fw::FolderOf(fw::Narrow(path));
        }
    }
    return std::string();
}

std::string ChooseDataFolder(const std::string& exeFolder, CopyKind kind, bool exeFolderWritable,
                             const std::string& userFolder) {
    if (userFolder.empty()) return exeFolder;
    if (kind == CopyKind::kPortable && exeFolderWritable) return exeFolder;
    const bool endsWithBackslash = userFolder.back() == '\\';
    return userFolder + (endsWithBackslash ? "" : "\\") + kProductFolder;
}

bool FolderAcceptsNewFiles(const std::string& folder) {
    const std::wstring refused = seams::UnwritableFolder();
    if (!refused.empty() && ::lstrcmpiW(refused.c_str(), fw::Widen(folder).c_str()) == 0) {
        return false;
    }
    const std::string probe =
        folder + "\\~orvw" + std::to_string(::GetCurrentProcessId()) + ".tmp";
    HANDLE file = ::CreateFileW(fw::Widen(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

std::string SettingsFolderFor(const std::string& exeFolder, CopyKind kind) {
    const std::string folder = UserDataFolder(exeFolder, kind, "APPDATA");
    if (folder != exeFolder) {
        // Fails, harmlessly, where the user has a setting.ini already: theirs is kept.
        ::CopyFileW(fw::Widen(exeFolder + "\\setting.ini").c_str(),
                    fw::Widen(folder + "\\setting.ini").c_str(), TRUE);
    }
    return folder;
}

std::string LogFolderFor(const std::string& exeFolder) {
    return UserDataFolder(exeFolder, CopyKind::kPortable, "LOCALAPPDATA");
}
