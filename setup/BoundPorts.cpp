/*
 * Reads and writes the spooler and registry state behind printers bound to a profile. A bound
 * printer is found through the spooler (PortOfExistingPrinter) or, once the printer is gone,
 * through the port keys in the registry (PortKeyOfPrinter). Its binding is two string values,
 * printer and profile, under the port's key in HKLM. TellSpooler speaks to the monitor's
 * transceive channel. UninstallBoundPrinter chains the steps: find the port, delete the printer,
 * tell the spooler, delete the key. Failures go into a vector the caller owns instead of stopping
 * the run.
 */
#include "setup/BoundPorts.h"

#include "monitor/MonitorKeys.h"
#include "monitor/PortBinding.h"
#include "monitor/PortKeys.h"
#include "monitor/PrinterHandle.h"

#include "framework/Handles.h"

#include <windows.h>
#include <winspool.h>

namespace orvsetup {

namespace {

using RegKey = fw::UniqueHandle<fw::RegKeyTraits>;

using Printer = orvmon::Printer;

// lstrcmpiW ignores letter case, so "Invoices" and "INVOICES" count as one name.
bool SameName(const std::wstring& a, const std::wstring& b) { return ::lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// The byte count includes the terminating null: "abc" is (3 + 1) * 2 = 8 bytes.
bool SetString(HKEY key, const wchar_t* name, const std::wstring& value, std::vector<StepFailure>& failures) {
    const LSTATUS status = ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    if (status == ERROR_SUCCESS) return true;
    failures.push_back({L"RegSetValueExW(" + std::wstring(name) + L")", static_cast<unsigned long>(status)});
    return false;
}

}  // namespace

bool PortOfExistingPrinter(const std::wstring& printer, std::wstring& port, std::vector<StepFailure>& failures) {
    HANDLE raw = nullptr;
    if (!::OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &raw, nullptr)) {
        const DWORD error = ::GetLastError();
        // ERROR_INVALID_PRINTER_NAME means there is no such printer. The function then returns
        // false with nothing recorded, which callers read as "not there".
        if (error != ERROR_INVALID_PRINTER_NAME) failures.push_back({L"OpenPrinterW(" + printer + L")", error});
        return false;
    }
    Printer handle(raw);
    DWORD needed = 0;
    ::GetPrinterW(handle.Get(), 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed == 0 || !::GetPrinterW(handle.Get(), 2, buffer.data(), needed, &needed)) {
        failures.push_back({L"GetPrinterW(" + printer + L")", ::GetLastError()});
        return false;
    }
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    // A null port name becomes an empty string rather than a failure.
    port = info->pPortName ? info->pPortName : L"";
    return true;
}

std::wstring PortKeyOfPrinter(const std::wstring& printer) {
    // The first bound port whose printer value matches wins. A port whose value cannot be read is
    // skipped.
    for (const std::wstring& port : orvmon::BoundPortsInRegistry()) {
        std::wstring named;
        if (orvmon::ReadPortValue(port, orvmon::kPortPrinterValue, named) && SameName(named, printer)) return port;
    }
    return {};
}

std::wstring StoredProfile(const std::wstring& port) {
    std::wstring profile;
    // A failed read leaves the result empty, so a missing key or value looks the same as an empty
    // profile.
    orvmon::ReadPortValue(port, orvmon::kPortProfileValue, profile);
    return profile;
}

bool WriteBinding(const std::wstring& port, const std::wstring& printer, const std::wstring& profile,
                  std::vector<StepFailure>& failures) {
    const std::wstring path = orvmon::PortKeyPath(port);
    HKEY raw = nullptr;
    const LSTATUS status =
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &raw, nullptr);
    if (status != ERROR_SUCCESS) {
        failures.push_back({L"RegCreateKeyExW(" + path + L")", static_cast<unsigned long>(status)});
        return false;
    }
    RegKey key(raw);
    // The && stops at the first failed write, so a failed printer value leaves the old profile
    // value in place.
    return SetString(key.Get(), orvmon::kPortPrinterValue, printer, failures) &&
           SetString(key.Get(), orvmon::kPortProfileValue, profile, failures);
}

bool DeletePortKey(const std::wstring& port, std::vector<StepFailure>& failures) {
    const std::wstring path = orvmon::PortKeyPath(port);
    const LSTATUS status = ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
    // A key that is already gone counts as deleted, so a repeated removal adds no failure.
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return true;
    failures.push_back({L"RegDeleteTreeW(" + path + L")", static_cast<unsigned long>(status)});
    return false;
}

unsigned long TellSpooler(const std::wstring& port, const wchar_t* command) {
    // The spooler opens a monitor's transceive channel under the name ",XcvMonitor " followed by
    // the monitor's name. Port commands need administer access.
    std::wstring monitor = std::wstring(L",XcvMonitor ") + orvmon::kMonitorName;
    PRINTER_DEFAULTSW access = {nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
    HANDLE raw = nullptr;
    if (!::OpenPrinterW(&monitor[0], &raw, &access)) return ::GetLastError();
    Printer xcv(raw);
    std::wstring data = port;
    DWORD needed = 0, status = ERROR_SUCCESS;
    // The port name is sent as a null-terminated wide string, and no output buffer is given. The
    // call can succeed while the monitor refuses the command; that refusal is returned through
    // `status`.
    if (!::XcvDataW(xcv.Get(), command, reinterpret_cast<BYTE*>(&data[0]),
                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)), nullptr, 0, &needed, &status)) {
        return ::GetLastError();
    }
    return status;
}

bool DeletePrinterNamed(const std::wstring& printer, std::vector<StepFailure>& failures) {
    HANDLE raw = nullptr;
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!::OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &raw, &access)) {
        const DWORD error = ::GetLastError();
        // A printer that is not there counts as deleted.
        if (error == ERROR_INVALID_PRINTER_NAME) return true;
        failures.push_back({L"OpenPrinterW(" + printer + L")", error});
        return false;
    }
    Printer handle(raw);
    if (::DeletePrinter(handle.Get())) return true;
    failures.push_back({L"DeletePrinter(" + printer + L")", ::GetLastError()});
    return false;
}

std::vector<std::wstring> PrintersOnOurPorts(std::vector<StepFailure>& failures) {
    std::vector<std::wstring> printers;
    DWORD needed = 0, returned = 0;
    ::EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    if (needed == 0) return printers;
    std::vector<BYTE> buffer(needed);
    if (!::EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned)) {
        failures.push_back({L"EnumPrintersW", ::GetLastError()});
        return printers;
    }
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        // Entries with a null name or port are skipped. IsOurPort decides which ports count.
        if (info[i].pPrinterName && info[i].pPortName && orvmon::IsOurPort(info[i].pPortName)) {
            printers.push_back(info[i].pPrinterName);
        }
    }
    return printers;
}

std::vector<StepFailure> UninstallBoundPrinter(const std::wstring& printer, std::wstring& note) {
    std::vector<StepFailure> failures;
    std::wstring port;
    // There are three cases. The printer exists and must print to a bound port before it is
    // deleted. Opening it failed for another reason, and that failure is returned. Or it is gone,
    // and only a port key from an earlier set-up may be left.
    if (PortOfExistingPrinter(printer, port, failures)) {
        if (!orvmon::IsBoundPort(port)) {
            failures.push_back({L"removing " + printer + L": it prints to " + port +
                                    L", not to a port of a printer bound to a profile",
                                ERROR_INVALID_PRINTER_NAME});
            return failures;
        }
        if (!DeletePrinterNamed(printer, failures)) return failures;
    } else if (!failures.empty()) {
        return failures;
    } else {
        port = PortKeyOfPrinter(printer);
        if (port.empty()) {
            note = L"there is no printer " + printer + L" bound to a profile: nothing to remove";
            return failures;
        }
    }
    // A spooler that never knew the port (Wine's finds ports by their key)
    // has nothing to forget: the key is what counts.
    TellSpooler(port, L"DeletePort");
    // From here on only DeletePortKey can add a failure.
    DeletePortKey(port, failures);
    return failures;
}

}  // namespace orvsetup
