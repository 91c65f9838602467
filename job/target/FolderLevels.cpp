/*
 * Creates a folder's missing levels one at a time, starting at the first level after its drive or
 * share root. Each level is checked with IsFolder before CreateDirectoryW is called, and a failure
 * is returned as a readable sentence rather than an error code.
 */
#include "job/target/FolderLevels.h"

#include "framework/File.h"
#include "framework/Text.h"

#include <windows.h>

namespace {

bool IsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(fw::Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Where the first level after the root starts: after "X:\" or after
// "\\server\share\"; npos for a path with neither.
size_t FirstLevel(const std::string& folder) {
    // For "C:\a\b" this gives 3. For "\\srv\sh\a" the share's separator is at index 8, so it gives
    // 9. For "\\srv\sh" with no separator after the share it gives the size, so the loop makes no
    // level.
    if (folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\') return 3;
    if (folder.compare(0, 2, "\\\\") != 0) return std::string::npos;
    const size_t server = folder.find('\\', 2);
    if (server == std::string::npos) return std::string::npos;
    const size_t share = folder.find('\\', server + 1);
    return share == std::string::npos ? folder.size() : share + 1;
}

}  // namespace

std::string MakeFolderLevels(const std::string& folder) {
    if (IsFolder(folder)) return std::string();
    size_t next = FirstLevel(folder);
    if (next == std::string::npos) return "The folder " + folder + " is not a full path.";
    while (next < folder.size()) {
        size_t end = folder.find('\\', next);
        if (end == std::string::npos) end = folder.size();
        const std::string level = folder.substr(0, end);
        // end > next skips the empty level left by a doubled separator such as "C:\a\\b". A level
        // that already exists is passed over, and one that exists as a file fails both the call
        // and the recheck below.
        if (end > next && !IsFolder(level) && !::CreateDirectoryW(fw::Widen(level).c_str(), nullptr)) {
            const DWORD error = ::GetLastError();
            // Made meanwhile by another job of the same template.
            if (!IsFolder(level)) return fw::CFileException(level, error, "creating the folder").what();
        }
        next = end + 1;
    }
    // The whole path is checked once more after the loop, so a folder still missing ends with a
    // general sentence.
    return IsFolder(folder) ? std::string() : "The folder " + folder + " could not be made.";
}
