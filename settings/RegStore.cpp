/*
 * Reads and writes string values under one registry key, converting between UTF-8 and the
 * registry's UTF-16 through the wide functions. Each read or write opens the key anew from root
 * and m_path and works through an fw::RegKey, so Open only creates or checks the key and records
 * its path. ReadString asks GetValueType for the type first, then reads into a buffer of
 * kMaxValueLength units and hands the returned bytes to RegistryDataText, expanding %NAME%
 * references for REG_EXPAND_SZ. m_lastError keeps the status of the latest registry call that sets
 * it.
 */
#include "settings/RegStore.h"

#include "framework/Handles.h"
#include "framework/Text.h"

#include <vector>

namespace {

// Environment references (%NAME%) replaced by their values; the text as
// stored when the expansion fails.
std::string ExpandEnvironment(const std::string& text) {
    const std::wstring wide = fw::Widen(text);
    // With no buffer the call returns the size needed in characters, its terminator included; 0
    // means the expansion failed.
    const DWORD needed = ::ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0);
    if (needed == 0) return text;
    std::vector<wchar_t> expanded(needed + 1, L'\0');
    // A variable that grew since the first call does not fit: the text
    // stays as stored rather than cut.
    const DWORD written = ::ExpandEnvironmentStringsW(wide.c_str(), expanded.data(), needed);
    // written also counts the terminator, so a result equal to needed fit exactly.
    if (written == 0 || written > needed) return text;
    return fw::Narrow(expanded.data());
}

}  // namespace

std::string RegistryDataText(const wchar_t* data, DWORD size) {
    // An odd last byte is dropped: a size of 7 gives 3 units. The scan stops at the first NUL or
    // at the last unit, so data stored without a terminator is never read beyond size.
    const DWORD units = size / sizeof(wchar_t);
    DWORD length = 0;
    while (length < units && data[length] != L'\0') ++length;
    return fw::Narrow(std::wstring(data, length));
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
    const std::wstring wideKey = fw::Widen(subKey);
    HKEY opened = nullptr;
    LONG status;
    if (create) {
        DWORD disposition = 0;
        // The disposition is not looked at: a key that already existed is opened the same way as a
        // new one.
        status = ::RegCreateKeyExW(root, wideKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, &opened, &disposition);
    } else {
        status = ::RegOpenKeyExW(root, wideKey.c_str(), 0, KEY_ALL_ACCESS, &opened);
        m_lastError = status;
    }
    // m_path is set only after success, so a failed call leaves the previous key current.
    if (status != ERROR_SUCCESS) return false;
    fw::RegKey key(opened);
    m_path = subKey;
    if (!m_lazyWrite) ::RegFlushKey(key.Get());
    return true;
}

DWORD CRegStore::GetValueType(const char* valueName) {
    HKEY opened = nullptr;
    m_lastError = ::RegOpenKeyExW(root, fw::Widen(m_path).c_str(), 0, KEY_QUERY_VALUE, &opened);
    if (m_lastError != ERROR_SUCCESS) return 0;
    fw::RegKey key(opened);
    DWORD type = 0;
    // A null name and an empty one both mean the key's default value.
    const std::wstring name = fw::Widen(valueName ? valueName : "");
    m_lastError = ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, nullptr);
    return m_lastError == ERROR_SUCCESS ? type : 0;
}

std::string CRegStore::ReadString(const char* valueName, const std::string& defaultText) {
    // Checking the type first means a DWORD or binary value gives defaultText rather than having
    // its bytes read as text.
    DWORD type = GetValueType(valueName);
    if (type != REG_SZ && type != REG_EXPAND_SZ) return defaultText;

    HKEY opened = nullptr;
    m_lastError = ::RegOpenKeyExW(root, fw::Widen(m_path).c_str(), 0, KEY_READ, &opened);
    if (m_lastError != ERROR_SUCCESS) return defaultText;
    fw::RegKey key(opened);

    // A value of kMaxValueLength units or more does not fit and gives
    // defaultText (ERROR_MORE_DATA), never a cut text.
    wchar_t buffer[kMaxValueLength] = {};
    // size goes in as the buffer's byte count (510) and comes back as the bytes stored, terminator
    // included; RegistryDataText limits its scan to that.
    DWORD size = sizeof buffer;
    const std::wstring name = fw::Widen(valueName ? valueName : "");
    m_lastError = ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(buffer), &size);
    if (m_lastError != ERROR_SUCCESS) return defaultText;

    std::string text = RegistryDataText(buffer, size);
    // type here is the one the second query returned, not the one GetValueType returned.
    return type == REG_EXPAND_SZ ? ExpandEnvironment(text) : text;
}

bool CRegStore::WriteString(const char* valueName, const std::string& text) {
    if (!fw::IsUtf8(text)) return false;
    const std::wstring wide = fw::Widen(text);
    // 254 units plus the terminator fill the 255 that ReadString can hold, so every text written
    // here reads back whole.
    if (wide.size() > kMaxValueLength - 1) return false;

    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, fw::Widen(m_path).c_str(), 0, KEY_WRITE, &opened) != ERROR_SUCCESS) {
        return false;
    }
    fw::RegKey key(opened);
    const std::wstring name = fw::Widen(valueName ? valueName : "");
    // The byte count includes the terminator: "abc" is 4 units, which is 8 bytes.
    LONG status = ::RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(wide.c_str()),
                                   static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    if (!m_lazyWrite) ::RegFlushKey(key.Get());
    return status == ERROR_SUCCESS;
}
