#include "settings/DefaultDir.h"

#include "framework/Text.h"

const char kDefaultDirKey[] = "Software\\ORV PDF\\Settings";
const char kDefaultDirValue[] = "DefaultDir";

std::string ReadDefaultDir(CRegStore& store, const std::string& exeFolder) {
    // A standard user may not create keys under HKEY_LOCAL_MACHINE; the folder
    // is then kept under the same path for this user alone.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        store.root = root;
        if (!store.Open(kDefaultDirKey, true)) continue;
        // An empty value counts as missing: it would put the file at the
        // root of the current drive.
        std::string folder = store.ReadString(kDefaultDirValue, exeFolder);
        return folder.empty() ? exeFolder : folder;
    }
    return exeFolder;
}

void WriteDefaultDir(CRegStore& store, const std::string& chosenPath) {
    // Never the root itself: without the key the folder is not remembered.
    if (!store.Open(kDefaultDirKey, true)) return;
    store.WriteString(kDefaultDirValue, fw::FolderOf(chosenPath));
}
