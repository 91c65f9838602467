/*
 * Builds the message shown when a finished PDF could not take its name, and frees files the engine
 * still holds by going through C runtime descriptors 3 to 31, which the engine shares with this
 * process. Each descriptor is mapped to its system handle, and only disk files are looked at.
 * CloseEngineDescriptorsOf matches them by file identity against given paths; DeleteEngineFilesIn
 * matches them by final path against a folder, then closes and deletes.
 */
#include "job/UnsavedPdf.h"

#include "framework/Handles.h"

#include <windows.h>

#include <io.h>

namespace {

// The runtime hands out the lowest free descriptor and the engine opens
// few files; descriptors past the runtime's first block of 32 are not
// looked at (asking for one it never allocated is an error on some
// runtimes).
constexpr int kFirstFd = 3;
constexpr int kLastFd = 31;

// Volume serial plus the 64-bit file index identify one file however its path is spelled, such as
// a short name or other case.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

std::string DescribeUnsavedPdf(const std::string& target, const std::string& reason,
                               const std::string& keptPath) {
    std::string text = "The PDF was created, but it could not be saved as:\n" + target + "\n";
    // A reason made only of blanks and line ends adds no line; otherwise its trailing blanks are
    // dropped, so exactly one line end follows it.
    const size_t end = reason.find_last_not_of(" \t\r\n");
    if (end != std::string::npos) text += reason.substr(0, end + 1) + "\n";
    text += "\nThe finished PDF is kept as:\n" + keptPath +
            "\n\nTry again, save it under another name, or close this message to leave it there.";
    return text;
}

int CloseEngineDescriptorsOf(const std::vector<std::string>& paths) {
    std::vector<BY_HANDLE_FILE_INFORMATION> identities;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        // Access 0 with full sharing only reads the file's identity and does not clash with the
        // engine's open handle; a path that cannot be opened gives no identity and so closes
        // nothing.
        fw::FileHandle file(::CreateFileA(path.c_str(), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (file && ::GetFileInformationByHandle(file.Get(), &info)) identities.push_back(info);
    }
    int closed = 0;
    for (int fd = kFirstFd; fd <= kLastFd; ++fd) {
        HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr) continue;
        if (::GetFileType(handle) != FILE_TYPE_DISK) continue;
        BY_HANDLE_FILE_INFORMATION info;
        if (!::GetFileInformationByHandle(handle, &info)) continue;
        for (const BY_HANDLE_FILE_INFORMATION& ours : identities) {
            if (!SameFile(info, ours)) continue;
            if (_close(fd) == 0) ++closed;
            // One close per descriptor, even when several paths name the same file.
            break;
        }
    }
    return closed;
}

int DeleteEngineFilesIn(const std::string& folder) {
    // Both sides in their long form, compared without case; a path that
    // does not fit MAX_PATH is left alone.
    char longFolder[MAX_PATH] = {};
    const DWORD folderLength = ::GetLongPathNameA(folder.c_str(), longFolder, MAX_PATH);
    if (folderLength == 0 || folderLength >= MAX_PATH) return 0;
    std::string prefix = longFolder;
    // The trailing backslash keeps "C:\Temp" from matching files of "C:\Temp2".
    if (prefix.back() != '\\') prefix += '\\';
    int deleted = 0;
    for (int fd = kFirstFd; fd <= kLastFd; ++fd) {
        HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr) continue;
        if (::GetFileType(handle) != FILE_TYPE_DISK) continue;
        char path[MAX_PATH] = {};
        const DWORD length = ::GetFinalPathNameByHandleA(handle, path, MAX_PATH, 0);
        if (length == 0 || length >= MAX_PATH) continue;
        std::string name = path;
        // GetFinalPathNameByHandleA gives "\\?\C:\..."; dropping that prefix lets the name compare
        // with the long folder form.
        if (name.compare(0, 4, "\\\\?\\") == 0) name.erase(0, 4);
        if (name.size() <= prefix.size() ||
            ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(),
                             static_cast<int>(prefix.size()), prefix.c_str(),
                             static_cast<int>(prefix.size())) != CSTR_EQUAL) {
            continue;
        }
        // Closed before deleting, since the engine's open handle may make the deletion fail; the
        // descriptor stays closed even when DeleteFileA fails.
        _close(fd);
        if (::DeleteFileA(name.c_str())) ++deleted;
    }
    return deleted;
}
