#include "monitor/PortKeys.h"

#include "monitor/MonitorKeys.h"
#include "monitor/PortBinding.h"

#include "framework/Handles.h"

#include <windows.h>

namespace orvmon {

namespace {

using RegKey = fw::UniqueHandle<fw::RegKeyTraits>;

}  // namespace

std::wstring MonitorKeyPath() { return std::wstring(kMonitorsKey) + L"\\" + kMonitorName; }

std::wstring PortKeyPath(const std::wstring& port) {
    return MonitorKeyPath() + L"\\" + kPortsKey + L"\\" + port;
}

std::vector<std::wstring> BoundPortsInRegistry() {
    std::vector<std::wstring> ports;
    const std::wstring path = MonitorKeyPath() + L"\\" + kPortsKey;
    HKEY raw = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return ports;
    RegKey key(raw);
    for (DWORD index = 0;; ++index) {
        // A key name has at most 255 units; a longer one the call refuses
        // (ERROR_MORE_DATA) is no port of ours and is passed over.
        wchar_t name[256] = {};
        DWORD length = 256;
        const LSTATUS status = ::RegEnumKeyExW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;
        const std::wstring port(name, length);
        if (IsBoundPort(port)) ports.push_back(port);
    }
    return ports;
}

bool ReadPortValue(const std::wstring& port, const wchar_t* name, std::wstring& value) {
    // One unit more than the longest value taken, for the terminating null.
    wchar_t text[kMaxPortValueUnits + 1] = {};
    DWORD bytes = sizeof(text);
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, PortKeyPath(port).c_str(), name, RRF_RT_REG_SZ, nullptr, text,
                       &bytes) != ERROR_SUCCESS) {
        return false;
    }
    value = text;
    return true;
}

}  // namespace orvmon
