// Makes a registry key unopenable, as a key under HKEY_LOCAL_MACHINE is for
// a standard user: the key gets an empty access list, so that every open or
// create of it fails with ERROR_ACCESS_DENIED until it is unlocked again.
#pragma once

#include <windows.h>

namespace testing_support {

// Creates the key when missing and takes every right away from everyone.
bool LockRegistryKey(HKEY root, const char* path);

// Gives the rights back (the owner may always change the access list); the
// values stay. True also when the key does not exist.
bool UnlockRegistryKey(HKEY root, const char* path);

// Unlocks the key and deletes it with its values.
bool UnlockAndDeleteRegistryKey(HKEY root, const char* path);

}  // namespace testing_support
