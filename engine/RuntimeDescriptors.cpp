/*
 * Walks C runtime descriptors 3 to 31 to find the disk files the engine holds open.
 * CloseRuntimeDescriptorsOf matches files by volume serial and file index, so any spelling of a
 * path finds its file. DeleteRuntimeFilesIn matches by final path under a folder prefix.
 * CRuntimeDescriptors records which descriptors are open when it is constructed, so
 * CloseOpenedSince closes only those opened afterwards.
 */
#include "engine/RuntimeDescriptors.h"

#include "framework/Text.h"
#include "framework/Handles.h"

#include <io.h>

namespace {

HANDLE RuntimeHandle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool IsOpenHandle(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }

}  // namespace

void ForEachRuntimeDiskFile(const std::function<bool(int fd, HANDLE handle)>& visit) {
    for (int fd = kFirstRuntimeDescriptor; fd < kRuntimeDescriptorCount; ++fd) {
        const HANDLE handle = RuntimeHandle(fd);
        // Unused descriptors, consoles, pipes and other non-disk handles are skipped.
        if (!IsOpenHandle(handle) || ::GetFileType(handle) != FILE_TYPE_DISK) continue;
        if (!visit(fd, handle)) return;
    }
}

bool IsSameFile(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info)) return false;
    return info.dwVolumeSerialNumber == identity.dwVolumeSerialNumber &&
           info.nFileIndexHigh == identity.nFileIndexHigh &&
           info.nFileIndexLow == identity.nFileIndexLow;
}

int CloseRuntimeDescriptorsOf(const std::vector<std::string>& paths) {
    std::vector<BY_HANDLE_FILE_INFORMATION> identities;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        // Access 0 with every share mode only reads the file's identity and does not clash with
        // the engine's own open. A path that cannot be opened, such as a missing file, is dropped.
        fw::FileHandle file(::CreateFileW(fw::Widen(path).c_str(), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (file && ::GetFileInformationByHandle(file.Get(), &info)) identities.push_back(info);
    }
    int closed = 0;
    ForEachRuntimeDiskFile([&](int fd, HANDLE handle) {
        for (const BY_HANDLE_FILE_INFORMATION& ours : identities) {
            if (!IsSameFile(handle, ours)) continue;
            // Only a successful close is counted, and break ends the search for this descriptor at
            // its first matching identity.
            if (_close(fd) == 0) ++closed;
            break;
        }
        return true;
    });
    return closed;
}

int DeleteRuntimeFilesIn(const std::string& folder) {
    // Both sides in their long form, compared without case; a path that
    // does not fit MAX_PATH UTF-16 units is left alone.
    wchar_t longFolder[MAX_PATH] = {};
    const DWORD folderLength = ::GetLongPathNameW(fw::Widen(folder).c_str(), longFolder, MAX_PATH);
    // GetLongPathNameW fails for a folder that does not exist, and then nothing is closed.
    if (folderLength == 0 || folderLength >= MAX_PATH) return 0;
    std::wstring prefix = longFolder;
    // The trailing backslash keeps the folder C:\a\b from matching a file in C:\a\bc.
    if (prefix.back() != L'\\') prefix += L'\\';
    int deleted = 0;
    ForEachRuntimeDiskFile([&](int fd, HANDLE handle) {
        wchar_t path[MAX_PATH] = {};
        const DWORD length = ::GetFinalPathNameByHandleW(handle, path, MAX_PATH, 0);
        if (length == 0 || length >= MAX_PATH) return true;
        std::wstring name = path;
        // The final path comes back in the \\?\C:\... form and is stripped here to compare with
        // the long folder form.
        if (name.compare(0, 4, L"\\\\?\\") == 0) name.erase(0, 4);
        if (name.size() <= prefix.size() ||
            ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(),
                             static_cast<int>(prefix.size()), prefix.c_str(),
                             static_cast<int>(prefix.size())) != CSTR_EQUAL) {
            return true;
        }
        // The descriptor is closed first, because the runtime's open handle may keep DeleteFileW
        // from succeeding.
        _close(fd);
        if (::DeleteFileW(name.c_str())) ++deleted;
        return true;
    });
    return deleted;
}

CRuntimeDescriptors::CRuntimeDescriptors() : m_before(OpenNow()) {}

std::bitset<kRuntimeDescriptorCount> CRuntimeDescriptors::OpenNow() {
    std::bitset<kRuntimeDescriptorCount> open;
    for (int fd = kFirstRuntimeDescriptor; fd < kRuntimeDescriptorCount; ++fd) {
        const intptr_t handle = _get_osfhandle(fd);
        open[fd] = handle != -1 && handle != -2;
    }
    return open;
}

int CRuntimeDescriptors::CloseOpenedSince() const {
    // Example: if {3} was open at construction and {3, 5, 6} is open now, 5 and 6 are closed. A
    // descriptor closed and reused in between counts as old.
    const std::bitset<kRuntimeDescriptorCount> opened = OpenNow() & ~m_before;
    int closed = 0;
    for (int fd = kFirstRuntimeDescriptor; fd < kRuntimeDescriptorCount; ++fd) {
        if (opened[fd] && _close(fd) == 0) ++closed;
    }
    return closed;
}
