// Names the set-up program and the port monitor share: the monitor's name,
// its port, and the values set-up writes under the monitor's registry key
// for the monitor to read when a job arrives.
#pragma once

namespace orvmon {

inline constexpr wchar_t kMonitorName[] = L"ORV PDF Monitor";
inline constexpr wchar_t kMonitorDll[] = L"orvmon.dll";
inline constexpr wchar_t kPortName[] = L"ORVPDF:";
inline constexpr wchar_t kPrinterName[] = L"ORV PDF Creator";

// HKEY_LOCAL_MACHINE\<kMonitorsKey>\<kMonitorName> holds the spooler's own
// "Driver" value and ours below.
inline constexpr wchar_t kMonitorsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors";

// Full path of orvpdf.exe.
inline constexpr wchar_t kApplicationValue[] = L"Application";
// Extra arguments put before -sOutputFile= (for example "/silent").
inline constexpr wchar_t kArgumentsValue[] = L"Arguments";
// Where jobs of users without a session on this machine are converted, one
// subfolder per user.
inline constexpr wchar_t kUnattendedFolderValue[] = L"Unattended folder";
// The monitor's own files: its copies of the jobs while they print, and its
// log (orvmon.log). Both written as the spooler, never as the printing user.
inline constexpr wchar_t kSpoolFolderValue[] = L"Spool folder";
inline constexpr wchar_t kLogFolderValue[] = L"Log folder";

// <monitor key>\Ports\<port> for each port (Wine's spooler finds a port's
// monitor by that key). A bound printer's port key names its printer (so
// set-up finds the port of a printer) and its profile (see PortBinding.h).
inline constexpr wchar_t kPortsKey[] = L"Ports";
inline constexpr wchar_t kPortPrinterValue[] = L"Printer";
inline constexpr wchar_t kPortProfileValue[] = L"Profile";

// Below %ProgramData%, where set-up makes them with a protected access list
// (and the monitor, should they be missing): the data folder and, in it,
// the three above by default.
inline constexpr wchar_t kDataFolderName[] = L"ORV PDF";
inline constexpr wchar_t kUnattendedFolderName[] = L"Unattended jobs";
inline constexpr wchar_t kSpoolFolderName[] = L"Spool";
inline constexpr wchar_t kLogFolderName[] = L"Logs";

}  // namespace orvmon
