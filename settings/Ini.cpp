#include "settings/Ini.h"

#include "framework/Text.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

std::unique_ptr<char[]> CopyText(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

std::unique_ptr<char[]> CIni::ReadValue(const char* section, const char* key) const {
    // Without a path the private-profile functions would read win.ini.
    if (!section || !key || !Path()) return CopyText(std::string());
    const std::wstring wideSection = fw::Widen(section);
    const std::wstring wideKey = fw::Widen(key);
    const std::wstring widePath = fw::Widen(m_path);
    DWORD size = 512;
    for (;;) {
        std::wstring buffer(size, L'\0');
        const DWORD length = ::GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), L"",
                                                        &buffer[0], size, widePath.c_str());
        // A result of size - 1 means the value may have been cut: read again
        // with a larger buffer until it fits.
        if (length + 1 < size) {
            buffer.resize(length);
            return CopyText(fw::Narrow(buffer));
        }
        size += 512;
    }
}

std::string CIni::GetString(const char* section, const char* key) const {
    return std::string(ReadValue(section, key).get());
}

std::uint32_t CIni::GetPermissions() const {
    return ParsePermissions(GetString("command", "-dPermissions"));
}

std::uint32_t ParsePermissions(const std::string& stored) {
    // The digits are ASCII, so no character that counts is ever split.
    const std::string prefix = fw::Utf8Prefix(stored, 64);
    if (prefix.empty()) return 0;
    return static_cast<std::uint32_t>(std::strtoul(prefix.c_str(), nullptr, 10));
}
