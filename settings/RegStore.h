// CRegStore: names one registry key by its root and path and reads or writes
// string values under it. Each call opens the key afresh and closes it again,
// so the object never holds a handle. Key paths, value names and values are
// UTF-8 here and go to the registry through its wide functions; a value an
// older copy stored through the ANSI ones reads back the same.
#pragma once

#include <windows.h>

#include <string>

class CRegStore {
public:
    CRegStore() = default;
    ~CRegStore();
    CRegStore(const CRegStore&) = delete;
    CRegStore& operator=(const CRegStore&) = delete;

    // Makes subKey (below root) the current key, creating it when `create`
    // is true. An empty subKey names the root itself. On failure the
    // previous key stays current.
    bool Open(const std::string& subKey, bool create);

    // The registry type of a value under the current key; 0 when it cannot
    // be read.
    DWORD GetValueType(const char* valueName);

    // A REG_SZ or REG_EXPAND_SZ value under the current key, the latter with
    // its environment references expanded; defaultText for anything else,
    // for a missing value and for a value of kMaxValueLength UTF-16 units or
    // more (its terminator counted), which is never cut.
    std::string ReadString(const char* valueName, const std::string& defaultText);

    // Stores text as a REG_SZ value (UTF-16) under the current key. A text of
    // more than kMaxValueLength - 1 UTF-16 units, or one that is not
    // well-formed UTF-8, is refused, not cut.
    bool WriteString(const char* valueName, const std::string& text);

    LONG LastError() const { return m_lastError; }
    const std::string& Path() const { return m_path; }

    // In UTF-16 units, the terminator included.
    static constexpr DWORD kMaxValueLength = 255;

    // Set by the caller before the first Open.
    HKEY root = HKEY_CURRENT_USER;

private:
    LONG m_lastError = 0;
    bool m_lazyWrite = true;  // false would flush the key after each change
    std::string m_path;
};

// The text (UTF-8) of string data as the registry returned it: up to its
// first NUL, and never beyond `size` bytes, since a value may be stored
// without one; an odd last byte, half a unit, is left out.
std::string RegistryDataText(const wchar_t* data, DWORD size);
