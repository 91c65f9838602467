#include "settings/RegStore.h"

#include "framework/Handles.h"

#include <vector>

namespace {

// Environment references (%NAME%) replaced by their values; the text as
// stored when the expansion fails.
std::string ExpandEnvironment(const std::string& text) {
    DWORD needed = ::ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (needed == 0) return text;
    std::vector<char> expanded(needed + 1, '\0');
    DWORD written = ::ExpandEnvironmentStringsA(text.c_str(), expanded.data(), needed);
    if (written == 0 || written > needed) return text;
    return std::string(expanded.data());
}

}  // namespace

std::string RegistryDataText(const char* data, DWORD size) {
    DWORD length = 0;
    while (length < size && data[length] != '\0') ++length;
    return std::string(data, length);
}

CRegStore::~CRegStore() {
    m_path.clear();
    root = HKEY_CURRENT_USER;
    m_lazyWrite = true;
}

bool CRegStore::Open(const std::string& subKey, bool create) {
    if (subKey.empty()) {
        m_path.clear();
        return true;
    }
    HKEY opened = nullptr;
    LONG status;
    if (create) {
        DWORD disposition = 0;
        status = ::RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, &opened, &disposition);
    } else {
        status = ::RegOpenKeyExA(root, subKey.c_str(), 0, KEY_ALL_ACCESS, &opened);
        m_lastError = status;
    }
    if (status != ERROR_SUCCESS) return false;
    fw::RegKey key(opened);
    m_path = subKey;
    if (!m_lazyWrite) ::RegFlushKey(key.Get());
    return true;
}

DWORD CRegStore::GetValueType(const char* valueName) {
    HKEY opened = nullptr;
    m_lastError = ::RegOpenKeyExA(root, m_path.c_str(), 0, KEY_QUERY_VALUE, &opened);
    if (m_lastError != ERROR_SUCCESS) return 0;
    fw::RegKey key(opened);
    DWORD type = 0;
    m_lastError = ::RegQueryValueExA(key.Get(), valueName, nullptr, &type, nullptr, nullptr);
    return m_lastError == ERROR_SUCCESS ? type : 0;
}

std::string CRegStore::ReadString(const char* valueName, const std::string& defaultText) {
    DWORD type = GetValueType(valueName);
    if (type != REG_SZ && type != REG_EXPAND_SZ) return defaultText;

    HKEY opened = nullptr;
    m_lastError = ::RegOpenKeyExA(root, m_path.c_str(), 0, KEY_READ, &opened);
    if (m_lastError != ERROR_SUCCESS) return defaultText;
    fw::RegKey key(opened);

    // A value of kMaxValueBytes or more does not fit and gives defaultText.
    BYTE buffer[kMaxValueBytes] = {};
    DWORD size = sizeof buffer;
    m_lastError = ::RegQueryValueExA(key.Get(), valueName, nullptr, &type, buffer, &size);
    if (m_lastError != ERROR_SUCCESS) return defaultText;

    std::string text = RegistryDataText(reinterpret_cast<const char*>(buffer), size);
    return type == REG_EXPAND_SZ ? ExpandEnvironment(text) : text;
}

bool CRegStore::WriteString(const char* valueName, const std::string& text) {
    if (text.size() > kMaxValueBytes - 1) return false;

    HKEY opened = nullptr;
    if (::RegOpenKeyExA(root, m_path.c_str(), 0, KEY_WRITE, &opened) != ERROR_SUCCESS) return false;
    fw::RegKey key(opened);
    LONG status = ::RegSetValueExA(key.Get(), valueName, 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(text.c_str()),
                                   static_cast<DWORD>(text.size() + 1));
    if (!m_lazyWrite) ::RegFlushKey(key.Get());
    return status == ERROR_SUCCESS;
}
