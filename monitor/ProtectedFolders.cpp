/*
 * Creates and vets the folders the monitor writes into. CheckNoLinks walks a path from its volume
 * root one level at a time through a check; CheckFolderLevel is one such check and refuses reparse
 * points and non-folders. WritableByOthers turns a folder's owner and access list into AccessEntry
 * records for LetsOthersWrite, and IsTrustedAccount decides which owners and grantees count.
 * EnsureProtectedFolder combines them: it vets the path and creates the folder with the given
 * SDDL. A folder that already existed must also have a trusted owner and must not let others
 * write.
 */
#include "monitor/ProtectedFolders.h"

#include "monitor/AccessText.h"
#include "monitor/UserToken.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

namespace orvmon {
namespace {

constexpr wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

using Kernel = fw::UniqueHandle<fw::KernelHandleTraits>;

// The length of the volume's root in `path`: "C:\" or "\\server\share\".
size_t RootLength(const std::wstring& path) {
    // Drive form: "C:\a\b" gives 3. A relative path falls through to 0, which CheckNoLinks
    // refuses.
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return 3;
    // UNC form: for "\\srv\share\x" the server name ends at 5 and the share at 11, so the root is
    // 12 units. Without a share part, the whole path is root.
    if (path.compare(0, 2, L"\\\\") == 0) {
        const size_t server = path.find(L'\\', 2);
        if (server == std::wstring::npos) return path.size();
        const size_t share = path.find(L'\\', server + 1);
        return share == std::wstring::npos ? path.size() : share + 1;
    }
    return 0;
}

}  // namespace

DWORD CheckFolderLevel(const std::wstring& level) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, so its attribute
    // shows. FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened at all.
    fw::FileHandle handle(::CreateFileW(level.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr));
    if (!handle) return ::GetLastError();
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(handle.Get(), &info)) return ::GetLastError();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return ERROR_REPARSE_TAG_MISMATCH;
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_DIRECTORY;
    // The folder's entry, read by name, as well: a file system that opens
    // a link as what it leads to (Wine's, for a Unix symbolic link) still
    // marks the entry itself as a reparse point.
    const DWORD entry = ::GetFileAttributesW(level.c_str());
    if (entry == INVALID_FILE_ATTRIBUTES) return ::GetLastError();
    if (entry & FILE_ATTRIBUTE_REPARSE_POINT) return ERROR_REPARSE_TAG_MISMATCH;
    return ERROR_SUCCESS;
}

namespace {

// Gives `path` the access list of `sddl`, protected from inheritance.
DWORD SetProtectedList(const std::wstring& path, const std::wstring& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                nullptr)) {
        return ::GetLastError();
    }
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    // The protected flag means the folder keeps only the list from `sddl`, with nothing inherited
    // from its parent.
    const DWORD error = ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                                nullptr, nullptr, dacl, nullptr);
    ::LocalFree(descriptor);
    return error;
}

bool SameSid(PSID a, const std::vector<BYTE>& b) {
    // An empty `b` matches nothing and is never handed to EqualSid.
    return !b.empty() && ::EqualSid(a, const_cast<BYTE*>(b.data()));
}

}  // namespace

DWORD CheckNoLinks(const std::wstring& path, std::wstring& where, LevelCheck check) {
    const size_t root = RootLength(path);
    if (root == 0) {
        where = path;
        return ERROR_BAD_PATHNAME;
    }
    // Each level below the root is checked in turn; the root itself is not. For "C:\a\b" the
    // checks are "C:\a", then "C:\a\b". Empty parts from doubled backslashes are skipped.
    size_t end = root;
    while (end < path.size()) {
        size_t next = path.find(L'\\', end);
        if (next == std::wstring::npos) next = path.size();
        if (next > end) {
            const std::wstring level = path.substr(0, next);
            const DWORD error = check(level);
            // A missing last level is made afterwards by the caller.
            const bool missingLast = next == path.size() &&
                                     (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
            // A missing level before the last is an error. With a trailing backslash, as in
            // "C:\a\", the level "C:\a" is not counted as last, so it too must exist.
            if (error != ERROR_SUCCESS && !missingLast) {
                where = level;
                return error;
            }
        }
        end = next + 1;
    }
    return ERROR_SUCCESS;
}

bool IsTrustedAccount(PSID account) {
    if (!account || !::IsValidSid(account)) return false;
    // Trusted accounts are LocalSystem, the Administrators group, the kTrustedInstaller SID and
    // the user this process runs as.
    if (::IsWellKnownSid(account, WinLocalSystemSid) || ::IsWellKnownSid(account, WinBuiltinAdministratorsSid)) {
        return true;
    }
    PSID installer = nullptr;
    if (::ConvertStringSidToSidW(kTrustedInstaller, &installer)) {
        const bool same = ::EqualSid(account, installer) != FALSE;
        ::LocalFree(installer);
        if (same) return true;
    }
    HANDLE token = nullptr;
    // When this process's token cannot be read, the account is not trusted.
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    Kernel process(token);
    return SameSid(account, UserSid(process.Get()));
}

DWORD WritableByOthers(const std::wstring& path, bool& writable) {
    // Starts as writable, so a failure return leaves the folder counted as writable.
    writable = true;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                                nullptr, &dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) return error;
    std::vector<AccessEntry> entries;
    // A null DACL yields no entries; LetsOthersWrite learns of it through its own flag.
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(dacl, i, &ace)) continue;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        AccessEntry entry;
        entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        switch (header->AceType) {
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
            // The same layout: the rights, then the SID.
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            entry.mask = allowed->Mask;
            // Each allow entry carries its rights together with whether its grantee is trusted.
            entry.trustedAccount = IsTrustedAccount(const_cast<DWORD*>(&allowed->SidStart));
            break;
        }
        case ACCESS_DENIED_ACE_TYPE:
        case ACCESS_DENIED_OBJECT_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE:
        case SYSTEM_AUDIT_ACE_TYPE:
        case SYSTEM_ALARM_ACE_TYPE:
        case SYSTEM_AUDIT_OBJECT_ACE_TYPE:
        case SYSTEM_ALARM_OBJECT_ACE_TYPE:
        case SYSTEM_AUDIT_CALLBACK_ACE_TYPE:
        case SYSTEM_ALARM_CALLBACK_ACE_TYPE:
        case SYSTEM_AUDIT_CALLBACK_OBJECT_ACE_TYPE:
        case SYSTEM_ALARM_CALLBACK_OBJECT_ACE_TYPE:
        case SYSTEM_MANDATORY_LABEL_ACE_TYPE:
            entry.allows = false;  // grants nothing
            break;
        // ACCESS_ALLOWED_OBJECT_ACE_TYPE also lands here, because its SID does not sit at
        // SidStart.
        default:
            // An allow entry of another layout, or one this code does not
            // know: taken as letting anyone do anything.
            entry.mask = GENERIC_ALL;
            break;
        }
        entries.push_back(entry);
    }
    // The owner may change the access list whatever it says.
    writable = !IsTrustedAccount(owner) || LetsOthersWrite(entries, dacl == nullptr);
    ::LocalFree(descriptor);
    return ERROR_SUCCESS;
}

DWORD EnsureProtectedFolder(const std::wstring& path, const std::wstring& sddl, std::wstring& where,
                            bool resetExisting) {
    // The path is vetted before anything is created; on failure `where` names the offending level.
    DWORD error = CheckNoLinks(path, where);
    if (error != ERROR_SUCCESS) return error;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                nullptr)) {
        where = path;
        return ::GetLastError();
    }
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    // The folder is created with `sddl` as its descriptor, so it has that access list from the
    // moment it exists.
    const BOOL made = ::CreateDirectoryW(path.c_str(), &attributes);
    error = made ? ERROR_SUCCESS : ::GetLastError();
    ::LocalFree(descriptor);
    // The path is checked again after creation, so a link put into a parent level between the
    // first check and the creation is still caught.
    if (made) return CheckNoLinks(path, where);
    where = path;
    // Any failure other than ERROR_ALREADY_EXISTS, such as a missing parent, ends here with
    // `where` set to the path.
    if (error != ERROR_ALREADY_EXISTS) return error;
    // Someone made it first: ours only if no link leads there and its owner
    // is one we trust (set-up's, or the spooler's own).
    error = CheckNoLinks(path, where);
    if (error != ERROR_SUCCESS) return error;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR existing = nullptr;
    error = ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                    nullptr, nullptr, &existing);
    if (error != ERROR_SUCCESS) return error;
    const bool trusted = IsTrustedAccount(owner);
    ::LocalFree(existing);
    // An owner outside IsTrustedAccount could change the list at will, so such a folder is
    // refused.
    if (!trusted) return ERROR_INVALID_OWNER;
    // The protected list is applied before the writability check, so that check judges the new
    // list.
    if (resetExisting) {
        error = SetProtectedList(path, sddl);
        if (error != ERROR_SUCCESS) return error;
    }
    // Ours, and nobody else may write in it either.
    bool writable = true;
    error = WritableByOthers(path, writable);
    if (error != ERROR_SUCCESS) return error;
    // A folder that others may write is refused with the same code as one with an untrusted owner.
    return writable ? ERROR_INVALID_OWNER : ERROR_SUCCESS;
}

}  // namespace orvmon
