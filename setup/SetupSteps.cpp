#include "setup/SetupSteps.h"

#include "monitor/AccessText.h"
#include "monitor/MonitorKeys.h"
#include "monitor/PortBinding.h"
#include "monitor/PortKeys.h"
#include "monitor/ProtectedFolders.h"
#include "setup/BoundPorts.h"
#include "setup/DeleteTree.h"
#include "setup/ReplaceInUse.h"

#include "framework/Handles.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <winspool.h>

#include <cstdio>

namespace orvsetup {

namespace {

using RegKey = fw::UniqueHandle<fw::RegKeyTraits>;
using Module = fw::UniqueHandle<fw::ModuleTraits>;

// The in-box PostScript driver of Windows 8 and later, installed from the
// driver store; where it is missing (Wine, older Windows) Wine's own
// PostScript driver takes our PPD under a name of ours.
constexpr wchar_t kClassDriver[] = L"Microsoft PS Class Driver";
constexpr wchar_t kWineDriver[] = L"ORV PDF Creator PS";
constexpr wchar_t kPpdFile[] = L"orvpdf.ppd";

using InstallFromPackage = HRESULT(WINAPI*)(LPCWSTR server, LPCWSTR infPath, LPCWSTR driverName,
                                            LPCWSTR environment, DWORD flags);

using orvmon::MonitorKeyPath;

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};  // a longer system folder is refused by the call: empty
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(folder) : std::wstring();
}

bool SameFileContents(const std::wstring& a, const std::wstring& b) {
    auto read = [](const std::wstring& path, std::string& bytes) {
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        fw::UniqueHandle<fw::FileHandleTraits> owner(file);
        char buffer[65536];
        DWORD got = 0;
        while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
        return true;
    };
    std::string left, right;
    return read(a, left) && read(b, right) && left == right;
}

bool SetString(HKEY key, const wchar_t* name, const std::wstring& value, std::vector<StepFailure>& failures) {
    const LSTATUS status = ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) {
        failures.push_back({L"RegSetValueExW(" + std::wstring(name) + L")", static_cast<unsigned long>(status)});
        return false;
    }
    return true;
}

// Stops and starts the spooler so that it loads the new monitor: the one it
// has loaded stays in use until then. False when that could not be done
// (the new monitor then takes over at the spooler's next start).
bool RestartSpooler() {
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return false;
    SC_HANDLE spooler = ::OpenServiceW(manager, L"Spooler", SERVICE_STOP | SERVICE_START | SERVICE_QUERY_STATUS);
    bool restarted = false;
    if (spooler) {
        SERVICE_STATUS status = {};
        if (::ControlService(spooler, SERVICE_CONTROL_STOP, &status)) {
            for (int i = 0; i < 300 && ::QueryServiceStatus(spooler, &status) &&
                            status.dwCurrentState != SERVICE_STOPPED;
                 ++i) {
                ::Sleep(100);
            }
        }
        restarted = ::StartServiceW(spooler, 0, nullptr) != FALSE;
        ::CloseServiceHandle(spooler);
    }
    ::CloseServiceHandle(manager);
    return restarted;
}

bool CopyMonitor(const InstallOptions& options, std::vector<StepFailure>& failures) {
    const std::wstring source = options.folder + L"\\" + orvmon::kMonitorDll;
    const std::wstring target = SystemFolder() + L"\\" + orvmon::kMonitorDll;
    // The same file there is fine; a spooler that has the monitor loaded
    // holds it, so a new one takes its place beside it.
    if (SameFileContents(source, target)) return true;
    std::wstring movedAside;
    const DWORD error = ReplaceFileInUse(source, target, movedAside);
    if (error == ERROR_SUCCESS) {
        if (!movedAside.empty() && !RestartSpooler()) {
            std::fwprintf(stdout, L"orvsetup: the new port monitor takes over when the spooler next starts\n");
        }
        return true;
    }
    failures.push_back({L"CopyFileW(" + source + L", " + target + L")", error});
    return false;
}

bool AddMonitor(std::vector<StepFailure>& failures) {
    MONITOR_INFO_2W info = {};
    info.pName = const_cast<wchar_t*>(orvmon::kMonitorName);
    info.pDLLName = const_cast<wchar_t*>(orvmon::kMonitorDll);
    if (::AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&info))) return true;
    const DWORD error = ::GetLastError();
    if (error == ERROR_PRINT_MONITOR_ALREADY_INSTALLED) return true;
    failures.push_back({L"AddMonitorW(" + std::wstring(orvmon::kMonitorName) + L")", error});
    return false;
}

std::wstring SpoolFolder(const InstallOptions& options) {
    return options.dataFolder + L"\\" + orvmon::kSpoolFolderName;
}
std::wstring LogFolder(const InstallOptions& options) {
    return options.dataFolder + L"\\" + orvmon::kLogFolderName;
}

// The folders the monitor writes in as the spooler, protected before it
// ever runs: nobody but LocalSystem and the administrators may create,
// change or read anything in them (the users' own folders of unattended
// jobs are made by the monitor, each for its user).
bool MakeDataFolders(const InstallOptions& options, std::vector<StepFailure>& failures) {
    for (const std::wstring& folder :
         {options.dataFolder, SpoolFolder(options), LogFolder(options), options.unattendedFolder}) {
        std::wstring where;
        const DWORD error = orvmon::EnsureProtectedFolder(folder, orvmon::ProtectedFolderSddl(), where, true);
        if (error == ERROR_SUCCESS) continue;
        const wchar_t* why = error == ERROR_INVALID_OWNER         ? L": another account owns it or may write in it"
                             : error == ERROR_REPARSE_TAG_MISMATCH ? L": a link"
                                                                   : L"";
        failures.push_back({L"the protected folder " + where + why, error});
        return false;
    }
    return true;
}

// The access list of the application's folder, inherited by every file in
// it; the administrators own it.
bool ProtectApplicationFolder(const InstallOptions& options, std::vector<StepFailure>& failures) {
    if (!options.protectFolder) return true;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(orvmon::ApplicationFolderSddl().c_str(),
                                                                SDDL_REVISION_1, &descriptor, nullptr)) {
        failures.push_back({L"ConvertStringSecurityDescriptorToSecurityDescriptorW", ::GetLastError()});
        return false;
    }
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    PSID owner = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    ::GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
    const DWORD error = ::SetNamedSecurityInfoW(
        const_cast<wchar_t*>(options.folder.c_str()), SE_FILE_OBJECT,
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, owner,
        nullptr, dacl, nullptr);
    ::LocalFree(descriptor);
    if (error != ERROR_SUCCESS) {
        failures.push_back({L"SetNamedSecurityInfoW(" + options.folder + L")", error});
        return false;
    }
    return true;
}

// Our values and the port, written directly: Wine's monitor registry
// functions are stubs, and its spooler finds a port's monitor by the
// Monitors\<name>\Ports\<port> key. With `keepValues` (a bound printer's
// set-up) a value that stands stays: those are the main set-up's, for
// every printer.
bool WriteMonitorKey(const InstallOptions& options, bool keepValues, std::vector<StepFailure>& failures) {
    HKEY raw = nullptr;
    LSTATUS status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, MonitorKeyPath().c_str(), 0, nullptr, 0,
                                       KEY_WRITE | KEY_QUERY_VALUE, nullptr, &raw, nullptr);
    if (status != ERROR_SUCCESS) {
        failures.push_back({L"RegCreateKeyExW(" + MonitorKeyPath() + L")", static_cast<unsigned long>(status)});
        return false;
    }
    RegKey key(raw);
    auto set = [&](const wchar_t* name, const std::wstring& value) {
        if (keepValues && ::RegQueryValueExW(key.Get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            return true;
        }
        return SetString(key.Get(), name, value, failures);
    };
    if (!set(orvmon::kApplicationValue, options.folder + L"\\orvpdf.exe") ||
        !set(orvmon::kArgumentsValue, options.arguments) ||
        !set(orvmon::kUnattendedFolderValue, options.unattendedFolder) ||
        !set(orvmon::kSpoolFolderValue, SpoolFolder(options)) || !set(orvmon::kLogFolderValue, LogFolder(options))) {
        return false;
    }
    HKEY port = nullptr;
    const std::wstring portKey = std::wstring(L"Ports\\") + orvmon::kPortName;
    status = ::RegCreateKeyExW(key.Get(), portKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &port, nullptr);
    if (status != ERROR_SUCCESS) {
        failures.push_back({L"RegCreateKeyExW(" + portKey + L")", static_cast<unsigned long>(status)});
        return false;
    }
    ::RegCloseKey(port);
    return true;
}

// The driver's name, or empty after a failure (reported).
std::wstring InstallDriver(const InstallOptions& options, std::vector<StepFailure>& failures) {
    Module spool(::LoadLibraryW(L"winspool.drv"));
    auto install = spool ? reinterpret_cast<InstallFromPackage>(reinterpret_cast<void*>(
                               ::GetProcAddress(spool.Get(), "InstallPrinterDriverFromPackageW")))
                         : nullptr;
    StepFailure classFailure{L"InstallPrinterDriverFromPackageW (not present)", ERROR_PROC_NOT_FOUND};
    if (install) {
        const HRESULT result = install(nullptr, nullptr, kClassDriver, nullptr, 0);
        if (SUCCEEDED(result)) return kClassDriver;
        classFailure = {std::wstring(L"InstallPrinterDriverFromPackageW(") + kClassDriver + L")",
                        static_cast<unsigned long>(result)};
    }
    // The spooler takes a driver's files from its driver folder: the PPD
    // goes there first, and the driver is given file names only.
    wchar_t folder[MAX_PATH] = {};  // a longer folder is refused by the call, never cut
    DWORD needed = 0;
    if (!::GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof(folder),
                                      &needed)) {
        failures.push_back(classFailure);
        failures.push_back({L"GetPrinterDriverDirectoryW", ::GetLastError()});
        return {};
    }
    const std::wstring source = options.folder + L"\\" + kPpdFile;
    const std::wstring target = std::wstring(folder) + L"\\" + kPpdFile;
    if (!::CopyFileW(source.c_str(), target.c_str(), FALSE)) {
        failures.push_back(classFailure);
        failures.push_back({L"CopyFileW(" + source + L", " + target + L")", ::GetLastError()});
        return {};
    }
    DRIVER_INFO_3W info = {};
    info.cVersion = 3;
    info.pName = const_cast<wchar_t*>(kWineDriver);
    info.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
    info.pDataFile = const_cast<wchar_t*>(kPpdFile);
    info.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
    info.pDefaultDataType = const_cast<wchar_t*>(L"RAW");
    // Wine's builtin driver has no file in the system folder to look for:
    // where it does not exist, this call fails and both failures are told.
    if (::AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info), APD_COPY_NEW_FILES)) {
        return kWineDriver;
    }
    failures.push_back(classFailure);
    failures.push_back({L"AddPrinterDriverExW(" + std::wstring(kWineDriver) + L", wineps.drv, " + target + L")",
                        ::GetLastError()});
    return {};
}

bool AddPrinter(const std::wstring& name, const std::wstring& port, const std::wstring& driver,
                std::vector<StepFailure>& failures) {
    PRINTER_INFO_2W info = {};
    info.pPrinterName = const_cast<wchar_t*>(name.c_str());
    info.pPortName = const_cast<wchar_t*>(port.c_str());
    info.pDriverName = const_cast<wchar_t*>(driver.c_str());
    info.pPrintProcessor = const_cast<wchar_t*>(L"winprint");
    info.pDatatype = const_cast<wchar_t*>(L"RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE printer = ::AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (printer) {
        ::ClosePrinter(printer);
        return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_PRINTER_ALREADY_EXISTS) return true;
    failures.push_back({L"AddPrinterW(" + name + L" on " + port + L", " + driver + L")", error});
    return false;
}

// The PPD set-up put in the driver folder and the copy the spooler made in
// its version folder ("3"): the spooler leaves both behind.
void RemoveDriverFiles(std::vector<StepFailure>& failures) {
    wchar_t folder[MAX_PATH] = {};  // a longer folder is refused by the call, never cut
    DWORD needed = 0;
    if (!::GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof(folder),
                                      &needed)) {
        failures.push_back({L"GetPrinterDriverDirectoryW", ::GetLastError()});
        return;
    }
    for (const std::wstring& path : {std::wstring(folder) + L"\\" + kPpdFile,
                                     std::wstring(folder) + L"\\3\\" + kPpdFile}) {
        if (!::DeleteFileW(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
            failures.push_back({L"DeleteFileW(" + path + L")", ::GetLastError()});
        }
    }
}

bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return ::lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The folders named under the monitor's key, read before the key goes.
void ReadFolders(std::wstring& unattended, std::wstring& spool, std::wstring& log) {
    HKEY raw = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, MonitorKeyPath().c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return;
    RegKey key(raw);
    auto read = [&key](const wchar_t* name) {
        wchar_t value[MAX_PATH] = {};  // a longer value is refused by the call: not removed
        DWORD bytes = sizeof(value) - sizeof(wchar_t);
        return ::RegGetValueW(key.Get(), nullptr, name, RRF_RT_REG_SZ, nullptr, value, &bytes) == ERROR_SUCCESS
                   ? std::wstring(value)
                   : std::wstring();
    };
    unattended = read(orvmon::kUnattendedFolderValue);
    spool = read(orvmon::kSpoolFolderValue);
    log = read(orvmon::kLogFolderValue);
}

// The monitor's spool or log folder and what is in it; never through a
// link.
void RemoveOwnFolder(const std::wstring& folder, std::vector<StepFailure>& failures) {
    if (folder.empty() || ::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    DeleteTreeNotFollowingLinks(folder, failures);
}

// What every printer of ours needs: the folders, the monitor, its values
// and the driver. The driver's name, or empty after a failure.
std::wstring InstallShared(const InstallOptions& options, bool keepValues, std::vector<StepFailure>& failures) {
    if (!ProtectApplicationFolder(options, failures) || !MakeDataFolders(options, failures) ||
        !CopyMonitor(options, failures) || !AddMonitor(failures) || !WriteMonitorKey(options, keepValues, failures)) {
        return {};
    }
    return InstallDriver(options, failures);
}

}  // namespace

std::vector<StepFailure> InstallPrinter(const InstallOptions& options) {
    std::vector<StepFailure> failures;
    const std::wstring driver = InstallShared(options, false, failures);
    if (!driver.empty()) AddPrinter(orvmon::kPrinterName, orvmon::kPortName, driver, failures);
    return failures;
}

std::vector<StepFailure> InstallBoundPrinter(const InstallOptions& options, const std::wstring& printer,
                                             const std::wstring& profile, std::wstring& note) {
    std::vector<StepFailure> failures;
    const std::wstring driver = InstallShared(options, true, failures);
    if (driver.empty()) return failures;
    std::wstring port;
    if (PortOfExistingPrinter(printer, port, failures)) {
        // One of ours keeps its port and printer and takes the new profile;
        // another program's printer of that name is left alone.
        if (!orvmon::IsBoundPort(port)) {
            failures.push_back({L"AddPrinterW(" + printer + L"): a printer of that name prints to " + port +
                                    L", not to a port of ours",
                                ERROR_PRINTER_ALREADY_EXISTS});
            return failures;
        }
        const std::wstring before = StoredProfile(port);
        if (!WriteBinding(port, printer, profile, failures)) return failures;
        note = before == profile ? L"the printer " + printer + L" is bound to the profile " + profile + L" already"
                                 : L"the printer " + printer + L" was bound to the profile " +
                                       (before.empty() ? L"(none)" : before) + L"; now to " + profile;
        return failures;
    }
    if (!failures.empty()) return failures;
    port = PortKeyOfPrinter(printer);
    if (port.empty()) port = orvmon::FreeBoundPort(orvmon::BoundPortsInRegistry());
    if (port.empty()) {
        failures.push_back({L"a port for " + printer + L": all are taken", ERROR_NO_MORE_ITEMS});
        return failures;
    }
    if (!WriteBinding(port, printer, profile, failures)) return failures;
    // Windows' spooler takes the port into its list here; Wine's finds it
    // by its key, so a refusal counts only where the printer is refused too.
    const unsigned long told = TellSpooler(port, L"AddPort");
    if (!AddPrinter(printer, port, driver, failures)) {
        if (told != ERROR_SUCCESS) failures.push_back({L"XcvDataW(AddPort, " + port + L")", told});
        DeletePortKey(port, failures);
    }
    return failures;
}

std::vector<StepFailure> UninstallPrinter(std::wstring& keptFolder) {
    std::vector<StepFailure> failures;
    std::wstring spoolFolder, logFolder;
    ReadFolders(keptFolder, spoolFolder, logFolder);
    // Every printer of ours, the bound ones with the main one, so that the
    // driver and the monitor can go. Their ports go with the monitor's key
    // below; a spooler that keeps a list of ports drops a monitor's with it.
    for (const std::wstring& name : PrintersOnOurPorts(failures)) {
        if (!SameNameIgnoringCase(name, orvmon::kPrinterName)) DeletePrinterNamed(name, failures);
    }
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (::OpenPrinterW(const_cast<wchar_t*>(orvmon::kPrinterName), &printer, &access)) {
        if (!::DeletePrinter(printer)) {
            failures.push_back({L"DeletePrinter(" + std::wstring(orvmon::kPrinterName) + L")", ::GetLastError()});
        }
        ::ClosePrinter(printer);
    } else if (::GetLastError() != ERROR_INVALID_PRINTER_NAME) {
        failures.push_back({L"OpenPrinterW(" + std::wstring(orvmon::kPrinterName) + L")", ::GetLastError()});
    }
    // Wine answers a driver it does not know with ERROR_INVALID_PRINTER_NAME.
    if (!::DeletePrinterDriverW(nullptr, nullptr, const_cast<wchar_t*>(kWineDriver)) &&
        ::GetLastError() != ERROR_UNKNOWN_PRINTER_DRIVER && ::GetLastError() != ERROR_INVALID_PRINTER_NAME) {
        failures.push_back({L"DeletePrinterDriverW(" + std::wstring(kWineDriver) + L")", ::GetLastError()});
    }
    RemoveDriverFiles(failures);
    if (!::DeleteMonitorW(nullptr, nullptr, const_cast<wchar_t*>(orvmon::kMonitorName)) &&
        ::GetLastError() != ERROR_UNKNOWN_PRINT_MONITOR) {
        failures.push_back({L"DeleteMonitorW(" + std::wstring(orvmon::kMonitorName) + L")", ::GetLastError()});
    }
    // The port key and our values may outlive DeleteMonitorW (Wine deletes
    // only what it wrote).
    const LSTATUS status = ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, MonitorKeyPath().c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        failures.push_back({L"RegDeleteTreeW(" + MonitorKeyPath() + L")", static_cast<unsigned long>(status)});
    }
    const std::wstring dll = SystemFolder() + L"\\" + orvmon::kMonitorDll;
    if (!::DeleteFileW(dll.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND &&
        !::MoveFileExW(dll.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        // A spooler still holding the file lets it go at the next start.
        failures.push_back({L"DeleteFileW(" + dll + L")", ::GetLastError()});
    }
    for (const std::wstring& folder : {spoolFolder, logFolder}) RemoveOwnFolder(folder, failures);
    if (!spoolFolder.empty()) ::RemoveDirectoryW(FolderOf(spoolFolder).c_str());  // the data folder, if empty
    return failures;
}

}  // namespace orvsetup
