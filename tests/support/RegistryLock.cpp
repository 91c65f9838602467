/*
 * Locks and unlocks a registry key by replacing only its access list. LockRegistryKey opens or
 * creates the key and gives it an ACL with no entries. UnlockRegistryKey reopens it with just
 * WRITE_DAC and sets a null list. UnlockAndDeleteRegistryKey has to unlock first, because deleting
 * needs a right the empty list denies. Both lock and unlock go through SetAccessList.
 */
#include "RegistryLock.h"

#include "framework/Handles.h"

namespace testing_support {

namespace {

// Builds a descriptor on the stack that carries only a DACL; DACL_SECURITY_INFORMATION makes
// RegSetKeySecurity change the key's DACL and leave its owner and other parts alone.
bool SetAccessList(HKEY key, PACL list) {
    SECURITY_DESCRIPTOR descriptor;
    if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) return false;
    if (!::SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE)) return false;
    return ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
}

}  // namespace

bool LockRegistryKey(HKEY root, const char* path) {
    HKEY opened = nullptr;
    if (::RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    fw::RegKey key(opened);
    ACL empty;
    // The ACL is sized to its bare header, so it has no room for any entry and grants no one any
    // right.
    if (!::InitializeAcl(&empty, sizeof empty, ACL_REVISION)) return false;
    return SetAccessList(key.Get(), &empty);
}

bool UnlockRegistryKey(HKEY root, const char* path) {
    HKEY opened = nullptr;
    // Only WRITE_DAC is asked for, since the owner keeps that right under an empty list; any
    // failure to open is taken as nothing to unlock.
    if (::RegOpenKeyExA(root, path, 0, WRITE_DAC, &opened) != ERROR_SUCCESS) return true;
    fw::RegKey key(opened);
    // A null list grants everything.
    return SetAccessList(key.Get(), nullptr);
}

bool UnlockAndDeleteRegistryKey(HKEY root, const char* path) {
    if (!UnlockRegistryKey(root, path)) return false;
    LONG status = ::RegDeleteKeyA(root, path);
    // A key that is already gone counts as success, so calling this twice is harmless.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace testing_support
