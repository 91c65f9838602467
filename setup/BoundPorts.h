// The spooler and registry side of printers bound to a profile
// (monitor/PortBinding.h): each has a port of its own whose key names the
// printer and the profile. Each call either succeeds or adds the failed
// call and its error code to `failures`.
#pragma once

#include "setup/SetupSteps.h"

#include <string>
#include <vector>

namespace orvsetup {

// The port printer `printer` prints to: true with `port` set when such a
// printer exists, false without a failure when there is none.
bool PortOfExistingPrinter(const std::wstring& printer, std::wstring& port, std::vector<StepFailure>& failures);

// The bound port whose key names `printer` (letter case ignored, as the
// spooler compares printer names), or empty: a port kept from an earlier
// set-up whose printer is gone.
std::wstring PortKeyOfPrinter(const std::wstring& printer);

// The profile port `port`'s key names now (empty when none), for telling
// what an update changed.
std::wstring StoredProfile(const std::wstring& port);

// Creates or rewrites the port's key with the printer's and the profile's
// names.
bool WriteBinding(const std::wstring& port, const std::wstring& printer, const std::wstring& profile,
                  std::vector<StepFailure>& failures);
bool DeletePortKey(const std::wstring& port, std::vector<StepFailure>& failures);

// Tells the spooler of a new port ("AddPort") or of one that goes
// ("DeletePort") through the monitor's transceive channel, as Windows'
// spooler learns of ports; ERROR_SUCCESS or the error.
unsigned long TellSpooler(const std::wstring& port, const wchar_t* command);

// Deletes printer `printer`; a printer that is not there counts as done.
bool DeletePrinterNamed(const std::wstring& printer, std::vector<StepFailure>& failures);

// The local printers that print to one of our ports, the main one and the
// bound ones.
std::vector<std::wstring> PrintersOnOurPorts(std::vector<StepFailure>& failures);

// Printer `printer`, bound to a profile, and its port; every other printer
// stays. `note` says when there was no such printer of ours.
std::vector<StepFailure> UninstallBoundPrinter(const std::wstring& printer, std::wstring& note);

}  // namespace orvsetup
