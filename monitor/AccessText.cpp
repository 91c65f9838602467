#include "monitor/AccessText.h"

namespace orvmon {
namespace {

// Full control for LocalSystem and the administrators, on the folder and
// (OI, CI) on every file and folder below it.
constexpr wchar_t kSystemAndAdministrators[] = L"(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
// FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE:
// what Windows calls "Modify".
constexpr wchar_t kModify[] = L"0x1301bf";

}  // namespace

std::wstring PrivateObjectSddl(const std::wstring& sid) {
    return L"D:P(A;;GA;;;SY)(A;;GA;;;" + sid + L")";
}

std::wstring ProtectedFolderSddl() { return std::wstring(L"D:P") + kSystemAndAdministrators; }

std::wstring ApplicationFolderSddl() {
    // 0x1200a9: FILE_GENERIC_READ | FILE_GENERIC_EXECUTE.
    return std::wstring(L"O:BAD:P") + kSystemAndAdministrators + L"(A;OICI;0x1200a9;;;BU)";
}

std::wstring UserFolderSddl(const std::wstring& sid) {
    return ProtectedFolderSddl() + L"(A;OICI;" + kModify + L";;;" + sid + L")";
}

bool LetsOthersWrite(const std::vector<AccessEntry>& entries, bool nullList) {
    if (nullList) return true;
    // FILE_WRITE_DATA (a folder's FILE_ADD_FILE), FILE_APPEND_DATA (its
    // FILE_ADD_SUBDIRECTORY), FILE_DELETE_CHILD, DELETE, WRITE_DAC,
    // WRITE_OWNER, GENERIC_ALL and GENERIC_WRITE.
    constexpr unsigned long kWriting = 0x2 | 0x4 | 0x40 | 0x10000 | 0x40000 | 0x80000 | 0x10000000 | 0x40000000;
    for (const AccessEntry& entry : entries) {
        if (entry.allows && !entry.inheritOnly && !entry.trustedAccount && (entry.mask & kWriting) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace orvmon
