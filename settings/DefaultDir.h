// The remembered output folder: the registry value "DefaultDir" under
// "Software\ORV PDF\Settings", machine-wide where the user may open that key
// and in the user's own branch of the registry otherwise.
// Folders are UTF-8 here and stored as UTF-16 (CRegStore).
#pragma once

#include "settings/RegStore.h"

#include <string>

extern const char kDefaultDirKey[];
extern const char kDefaultDirValue[];

// The folder to propose. Opens (creating it when missing) the machine-wide
// key and, where that fails, the same key of the current user, and leaves
// `store` on the key that opened. The stored folder when there is one and
// it is not empty, exeFolder otherwise, also when neither key opens.
std::string ReadDefaultDir(CRegStore& store, const std::string& exeFolder);

// Remembers the folder of chosenPath (up to its last backslash) under the
// key that ReadDefaultDir found for `store`. Nothing is written when that
// key cannot be opened or the folder is too long for the value.
void WriteDefaultDir(CRegStore& store, const std::string& chosenPath);
