#include "settings/InstallRecord.h"

#include "framework/Handles.h"
#include "framework/Text.h"
#include "settings/RegStore.h"

#include <windows.h>

#include <vector>

const char kInstallRecordKey[] = "Software\\ORV\\ORV PDF Creator";

namespace {

// The folder as written by hand or by the system, in one form for comparing.
std::wstring ComparableFolder(const std::string& folder) {
    std::wstring text = fw::Widen(folder);
    for (wchar_t& c : text) {
        if (c == L'/') c = L'\\';
    }
    // GetModuleFileNameW gives the name the process was started with, which
    // may be in the "\\?\" form; "\\?\UNC\server" is "\\server".
    static const wchar_t kLongPrefix[] = L"\\\\?\\";
    static const wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";
    if (text.compare(0, 8, kLongUncPrefix) == 0) {
        text.replace(0, 8, L"\\\\");
    } else if (text.compare(0, 4, kLongPrefix) == 0) {
        text.erase(0, 4);
    }
    while (!text.empty() && text.back() == L'\\') text.pop_back();
    return text;
}

// The long form of an existing path ("C:\PROGRA~1\ORVPDF~1" to
// "C:\Program Files\ORV PDF"), whole whatever its length; the path as given
// when the system cannot resolve it (it does not exist, for one).
std::string LongName(const std::string& path) {
    const std::wstring wide = fw::Widen(path);
    DWORD size = ::GetLongPathNameW(wide.c_str(), nullptr, 0);
    // A result that no longer fits (a folder renamed between the calls)
    // asks again with the larger size; a name is never cut.
    for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
        std::vector<wchar_t> buffer(size + 1, L'\0');
        const DWORD length = ::GetLongPathNameW(wide.c_str(), buffer.data(), size + 1);
        if (length == 0) break;
        if (length <= size) return fw::Narrow(std::wstring(buffer.data(), length));
        size = length;
    }
    return path;
}

}  // namespace

bool IsInstalledCopy(const std::string& recordedFolder, const std::string& exeFolder) {
    const std::wstring recorded = ComparableFolder(recordedFolder);
    const std::wstring own = ComparableFolder(exeFolder);
    if (recorded.empty() || own.empty()) return false;
    // Ordinal, without the user's locale: a file system's own rule for case.
    return ::CompareStringOrdinal(recorded.c_str(), static_cast<int>(recorded.size()), own.c_str(),
                                  static_cast<int>(own.size()), TRUE) == CSTR_EQUAL;
}

std::string RecordedInstallFolder() {
    HKEY opened = nullptr;
    // Read access only: the key is the administrators' and a standard user
    // may read it, never open it for more.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, fw::Widen(kInstallRecordKey).c_str(), 0,
                        KEY_QUERY_VALUE | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) {
        return std::string();
    }
    fw::RegKey key(opened);
    // The value's size is asked first; a value that grew in between asks
    // again, so a folder of any length is read whole. A REG_EXPAND_SZ comes
    // expanded; any other type counts as no record.
    DWORD size = 0;
    LONG status = ::RegGetValueW(key.Get(), nullptr, nullptr, RRF_RT_REG_SZ,
                                 nullptr, nullptr, &size);
    for (int attempt = 0; attempt < 3 && status == ERROR_SUCCESS; ++attempt) {
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
        DWORD filled = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        status = ::RegGetValueW(key.Get(), nullptr, nullptr, RRF_RT_REG_SZ,
                                nullptr, data.data(), &filled);
        if (status == ERROR_SUCCESS) return RegistryDataText(data.data(), filled);
        if (status != ERROR_MORE_DATA) break;
        size = filled;
        status = ERROR_SUCCESS;
    }
    return std::string();
}

CopyKind CopyKindOf(const std::string& exeFolder) {
    const std::string recorded = RecordedInstallFolder();
    if (recorded.empty()) return CopyKind::kPortable;
    return IsInstalledCopy(LongName(recorded), LongName(exeFolder)) ? CopyKind::kInstalled
                                                                     : CopyKind::kPortable;
}
