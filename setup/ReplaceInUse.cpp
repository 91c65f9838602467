#include "setup/ReplaceInUse.h"

namespace orvsetup {

DWORD ReplaceFileInUse(const std::wstring& source, const std::wstring& target, std::wstring& movedAside) {
    movedAside.clear();
    if (::CopyFileW(source.c_str(), target.c_str(), FALSE)) return ERROR_SUCCESS;
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_USER_MAPPED_FILE &&
        error != ERROR_LOCK_VIOLATION) {
        return error;
    }
    // A free name beside it; after 100 earlier upgrades without a restart
    // the error stands.
    for (int n = 1; n <= 100; ++n) {
        const std::wstring aside = target + L"." + std::to_wstring(n) + L".old";
        if (!::MoveFileExW(target.c_str(), aside.c_str(), 0)) {
            if (::GetLastError() == ERROR_ALREADY_EXISTS || ::GetLastError() == ERROR_FILE_EXISTS) continue;
            return error;
        }
        movedAside = aside;
        if (!::CopyFileW(source.c_str(), target.c_str(), TRUE)) {
            const DWORD copyError = ::GetLastError();
            // Put back what was there (over what the failed copy may have
            // left), so the printer still has a monitor.
            ::MoveFileExW(aside.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
            movedAside.clear();
            return copyError;
        }
        if (!::DeleteFileW(aside.c_str())) ::MoveFileExW(aside.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        return ERROR_SUCCESS;
    }
    return error;
}

}  // namespace orvsetup
