// The printer's set-up and removal, one step at a time. Each step either
// succeeds (already done counts: both directions can be run again) or says
// which call failed and its error code.
#pragma once

#include <string>
#include <vector>

namespace orvsetup {

struct StepFailure {
    std::wstring call;  // the API that failed, with what it was given
    unsigned long error = 0;
};

struct InstallOptions {
    std::wstring folder;            // where orvpdf.exe, orvmon.dll and orvpdf.ppd are
    std::wstring arguments;         // extra arguments for the application ("/silent")
    std::wstring dataFolder;        // %ProgramData%\ORV PDF: the monitor's spool and log folders
    std::wstring unattendedFolder;  // jobs of users without a session here
    bool protectFolder = false;     // give `folder` the application folder's access list
};

// The application's folder protected where asked (ApplicationFolderSddl:
// nobody but the system and the administrators may change what runs for
// every user who prints); the data folder with its spool and log folders and the unattended folder,
// each with a protected access list (refused where one exists that another
// account owns, or a link leads elsewhere); the monitor DLL copied to the
// system folder, the monitor, its port and settings, the PostScript driver
// and the printer. Stops at the first failure.
std::vector<StepFailure> InstallPrinter(const InstallOptions& options);

// A printer bound to a profile (monitor/PortBinding.h): what every printer
// of ours needs, as above (the monitor's values only where none stand, so
// that the main set-up's stay), then a port of its own whose key names the
// printer and the profile, and the printer on it. A printer of ours of that
// name keeps its port and takes the new profile (`note` says what changed);
// one of that name that prints elsewhere is refused. Both names are
// checked by the caller (PrinterNameProblem, BoundProfileProblem).
std::vector<StepFailure> InstallBoundPrinter(const InstallOptions& options, const std::wstring& printer,
                                             const std::wstring& profile, std::wstring& note);

// Every printer of ours (the bound ones too), our driver (the in-box class
// driver stays), the ports, the monitor, its keys and the DLL, and the monitor's spool and log folders
// (the data folder too, when nothing else is left in it). Goes on after a failure, so as much as possible is
// removed, and reports each. The users' PDFs in the unattended folder stay:
// that folder goes to `keptFolder` (empty when none was set up).
std::vector<StepFailure> UninstallPrinter(std::wstring& keptFolder);

}  // namespace orvsetup
