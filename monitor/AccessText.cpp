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

std::wstring UserFolderSddl(const std::wstring& sid) {
    return ProtectedFolderSddl() + L"(A;OICI;" + kModify + L";;;" + sid + L")";
}

}  // namespace orvmon
