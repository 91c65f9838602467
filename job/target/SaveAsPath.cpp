#include "job/target/SaveAsPath.h"

#include "job/target/OutputPath.h"
#include "framework/Text.h"

#include <windows.h>

bool IsFullPath(const std::string& name) {
    if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') return true;
    bool driveLetter = name.size() >= 2 && ((name[0] >= 'A' && name[0] <= 'Z') ||
                                            (name[0] >= 'a' && name[0] <= 'z'));
    return driveLetter && name[1] == ':';
}

std::string ProposeSaveAsPath(const std::string& folder, const std::string& name) {
    const std::string file = WithPdfExtension(name);
    return IsFullPath(name) ? file : folder + "\\" + file;
}

std::string SaveAsDialogName(const std::string& name) {
    std::string folder;
    std::string file = name;
    if (IsFullPath(name)) {
        const size_t backslash = fw::FindLastBackslash(name);
        const size_t slash = name.rfind('/');
        size_t last = backslash;
        if (slash != std::string::npos && (last == std::string::npos || slash > last)) last = slash;
        const size_t cut = last == std::string::npos ? 2 : last + 1;  // "C:x.pdf" keeps "C:"
        folder = name.substr(0, cut);
        file = name.substr(cut);
    }
    static const char kExtension[] = ".pdf";
    const size_t extension = sizeof kExtension - 1;
    if (fw::EndsWith(file, kExtension)) file.resize(file.size() - extension);
    const size_t used = fw::Utf16Length(folder) + extension + 1;  // and the terminator
    const size_t room = used < MAX_PATH ? MAX_PATH - used : 1;
    const std::string cleaned = FileNameFromTitle(file, room, room);
    if (cleaned.empty()) return folder + "out.pdf";
    return folder + cleaned + kExtension;
}
