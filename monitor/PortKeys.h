// The ports' keys below the monitor's: HKLM\<kMonitorsKey>\<kMonitorName>\Ports\<port>,
// read by the monitor for every job and written by set-up.
#pragma once

#include <string>
#include <vector>

namespace orvmon {

// The key of the monitor, and of one of its ports, below HKEY_LOCAL_MACHINE.
std::wstring MonitorKeyPath();
std::wstring PortKeyPath(const std::wstring& port);

// The bound ports that have a key, in the registry's order; a key whose
// name is not a bound port's (IsBoundPort) is left out.
std::vector<std::wstring> BoundPortsInRegistry();

// Value `name` of the port's key; false where the key or the value is
// missing, is not a string, or is longer than kMaxPortValueUnits UTF-16
// units (refused, never cut: no profile or printer name is that long).
inline constexpr size_t kMaxPortValueUnits = 1024;
bool ReadPortValue(const std::wstring& port, const wchar_t* name, std::wstring& value);

}  // namespace orvmon
