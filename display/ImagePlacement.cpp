#include "display/ImagePlacement.h"

#include "display/ImageView.h"
#include "framework/Handles.h"
#include "framework/Text.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr char kPlacementKey[] = "Software\\Freeware ORV PDF Creator";
constexpr char kDefaultTitle[] = "Ghostscript Image";
constexpr DWORD kPathCapacity = 260;
constexpr DWORD kTitleSize = 256;

}  // namespace

int ReadPlacementValue(const char* name, char* buffer, int* size) {
    HKEY raw = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kPlacementKey, 0, KEY_READ, &raw) != ERROR_SUCCESS) {
        return 1;
    }
    fw::RegKey key(raw);
    DWORD type = 0;
    DWORD bytes = *size > 0 ? static_cast<DWORD>(*size) : 0;
    LONG result = ::RegQueryValueExA(key.Get(), name, nullptr, &type,
                                     reinterpret_cast<BYTE*>(buffer), &bytes);
    if (result == ERROR_MORE_DATA) {
        *size = static_cast<int>(bytes);
        return -1;
    }
    if (result != ERROR_SUCCESS || type != REG_SZ) return 1;
    // A stored text without its terminator still ends inside the buffer.
    if (bytes == 0 || buffer[bytes - 1] != '\0') {
        if (bytes >= static_cast<DWORD>(*size)) {
            *size = static_cast<int>(bytes + 1);
            return -1;
        }
        buffer[bytes++] = '\0';
    }
    *size = static_cast<int>(bytes);
    return 0;
}

int WritePlacementValue(const char* text, const char* name) {
    HKEY raw = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kPlacementKey, 0, KEY_WRITE, &raw) != ERROR_SUCCESS &&
        ::RegCreateKeyExA(HKEY_CURRENT_USER, kPlacementKey, 0, const_cast<char*>(""),
                          REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &raw,
                          nullptr) != ERROR_SUCCESS) {
        return -1;
    }
    fw::RegKey key(raw);
    LONG result = ::RegSetValueExA(key.Get(), name, 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(text),
                                   static_cast<DWORD>(std::strlen(text) + 1));
    return result == ERROR_SUCCESS ? 0 : -1;
}

std::string ReadImageTitle() {
    wchar_t path[kPathCapacity];
    DWORD length = ::GetModuleFileNameW(nullptr, path, kPathCapacity);
    // A path that filled the buffer may be cut; the default title stands.
    if (length == 0 || length >= kPathCapacity) return kDefaultTitle;
    const std::string iniPath = TitleFilePath(fw::Narrow(std::wstring(path, length)));
    if (iniPath.empty()) return kDefaultTitle;
    // A longer title is cut to kTitleSize - 1 UTF-16 units by the call.
    wchar_t title[kTitleSize];
    ::GetPrivateProfileStringW(L"Window", L"Title", fw::Widen(kDefaultTitle).c_str(), title,
                               kTitleSize, fw::Widen(iniPath).c_str());
    // The image window is an ANSI window: it shows the title as the code
    // page can.
    return fw::Utf8ToAnsiBestFit(fw::Narrow(title));
}
