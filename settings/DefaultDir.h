// The remembered output folder: the registry value "DefaultDir" under
// "Software\ORV PDF\Settings". A portable copy keeps it machine-wide where
// the user may open that key and in the user's own branch of the registry
// otherwise; an installed copy only in the user's own branch, so each user
// of the machine is proposed their own folder.
// Folders are UTF-8 here and stored as UTF-16 (CRegStore).
#pragma once

#include "settings/InstallRecord.h"
#include "settings/RegStore.h"

#include <string>

extern const char kDefaultDirKey[];
extern const char kDefaultDirValue[];

// The folder proposed while none is remembered: the user's Documents folder
// for an installed copy (its own folder is no place for a user's files),
// the executable's folder for a portable one and wherever there is no
// Documents folder (empty `documents`). Plain logic.
std::string UnrememberedFolder(CopyKind kind, const std::string& documents,
                               const std::string& exeFolder);

// The current user's Documents folder (FOLDERID_Documents, wherever the
// user has moved it); empty when the system gives none.
std::string UsersDocumentsFolder();

// The folder to propose. Opens (creating it when missing) the key under the
// roots of this kind of copy, in turn: HKEY_LOCAL_MACHINE, then
// HKEY_CURRENT_USER for a portable copy; HKEY_CURRENT_USER alone for an
// installed one. Leaves `store` on the key that opened (on the last root
// tried when none did). The stored folder when there is one and it is not
// empty, `unremembered` otherwise, also when no key opens.
std::string ReadRememberedFolder(CRegStore& store, CopyKind kind, const std::string& unremembered);

// ReadRememberedFolder for the copy in exeFolder: its kind from the install
// record, and the folder proposed while none is remembered
// (UnrememberedFolder).
std::string ReadDefaultDir(CRegStore& store, const std::string& exeFolder);

// Remembers the folder of chosenPath (up to its last backslash) under the
// key that ReadDefaultDir found for `store`. Nothing is written when that
// key cannot be opened or the folder is too long for the value.
void WriteDefaultDir(CRegStore& store, const std::string& chosenPath);
