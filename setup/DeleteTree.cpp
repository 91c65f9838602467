/*
 * Removes a folder tree depth first. Each folder is first checked by CheckNoLinks, then its
 * entries are deleted, with real subfolders handled by recursion, and finally the folder itself
 * goes. Failures are gathered and the walk carries on.
 */
#include "setup/DeleteTree.h"

#include "monitor/ProtectedFolders.h"

#include "framework/Handles.h"

#include <windows.h>

namespace orvsetup {

void DeleteTreeNotFollowingLinks(const std::wstring& folder, std::vector<StepFailure>& failures) {
    std::wstring where;
    const DWORD error = orvmon::CheckNoLinks(folder, where);
    if (error != ERROR_SUCCESS) {
        failures.push_back({L"the folder " + where, error});
        return;
    }
    WIN32_FIND_DATAW found = {};
    fw::FindHandle search(::FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (search.IsValid()) {
        do {
            const std::wstring name = found.cFileName;
            // FindFirstFileW lists the folder's own "." and ".." entries; recursing into them
            // would never end or would climb out of the tree.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            const bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            // A directory that is a reparse point is not recursed into. It falls through to
            // RemoveDirectoryW, which removes the link and leaves its target alone.
            if (directory && !link) {
                DeleteTreeNotFollowingLinks(path, failures);
                continue;
            }
            // A link goes as what it is, never what it points at. A file a
            // user marked read-only goes all the same.
            if (!link && (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
                ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            }
            const BOOL removed = directory ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str());
            if (!removed) failures.push_back({L"deleting " + path, ::GetLastError()});
        } while (::FindNextFileW(search.Get(), &found));
    }
    // This runs even after failures inside. If anything is left behind, the folder is not empty
    // and this failure is recorded as well.
    if (!::RemoveDirectoryW(folder.c_str())) {
        failures.push_back({L"RemoveDirectoryW(" + folder + L")", ::GetLastError()});
    }
}

}  // namespace orvsetup
