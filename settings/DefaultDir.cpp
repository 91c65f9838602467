#include "settings/DefaultDir.h"

#include "framework/Text.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>
#include <vector>

const char kDefaultDirKey[] = "Software\\ORV PDF\\Settings";
const char kDefaultDirValue[] = "DefaultDir";

namespace {

struct TaskMemoryRelease {
    void operator()(wchar_t* text) const noexcept { ::CoTaskMemFree(text); }
};

}  // namespace

std::string UnrememberedFolder(CopyKind kind, const std::string& documents,
                               const std::string& exeFolder) {
    if (kind == CopyKind::kInstalled && !documents.empty()) return documents;
    return exeFolder;
}

std::string UsersDocumentsFolder() {
    wchar_t* found = nullptr;
    // The system allocates the text whatever its length; it is freed even
    // when the call fails.
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &found);
    std::unique_ptr<wchar_t, TaskMemoryRelease> path(found);
    if (FAILED(result) || !path) return std::string();
    return fw::Narrow(path.get());
}

std::string ReadRememberedFolder(CRegStore& store, CopyKind kind, const std::string& unremembered) {
    // A standard user may not create keys under HKEY_LOCAL_MACHINE; a
    // portable copy then keeps the folder under the same path for this user
    // alone. An installed copy serves every user of the machine and so never
    // shares one user's folder with the others.
    const std::vector<HKEY> roots = kind == CopyKind::kInstalled
                                        ? std::vector<HKEY>{HKEY_CURRENT_USER}
                                        : std::vector<HKEY>{HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};
    for (HKEY root : roots) {
        store.root = root;
        if (!store.Open(kDefaultDirKey, true)) continue;
        // An empty value counts as missing: it would put the file at the
        // root of the current drive.
        std::string folder = store.ReadString(kDefaultDirValue, unremembered);
        return folder.empty() ? unremembered : folder;
    }
    return unremembered;
}

std::string ReadDefaultDir(CRegStore& store, const std::string& exeFolder) {
    const CopyKind kind = CopyKindOf(exeFolder);
    // Only an installed copy proposes the Documents folder, so only it asks
    // the shell for it.
    const std::string documents = kind == CopyKind::kInstalled ? UsersDocumentsFolder() : "";
    return ReadRememberedFolder(store, kind, UnrememberedFolder(kind, documents, exeFolder));
}

void WriteDefaultDir(CRegStore& store, const std::string& chosenPath) {
    // Never the root itself: without the key the folder is not remembered.
    if (!store.Open(kDefaultDirKey, true)) return;
    store.WriteString(kDefaultDirValue, fw::FolderOf(chosenPath));
}
