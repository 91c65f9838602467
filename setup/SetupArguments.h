// The set-up program's command line:
//   orvsetup.exe /install-printer [/arguments=TEXT] [/unattended-folder=PATH]
//                [/protect-folder]
//   orvsetup.exe /install-printer /printer NAME /profile PROFILE [/protect-folder]
//   orvsetup.exe /uninstall-printer [/remove-users-pdfs]
//   orvsetup.exe /uninstall-printer /printer NAME
// /printer and /profile take the next argument or, as "/printer=NAME",
// what follows the "=". Plain logic; switches compare without letter case.
#pragma once

#include <string>
#include <vector>

namespace orvsetup {

enum class SetupAction { None, Install, Uninstall };

struct SetupRequest {
    SetupAction action = SetupAction::None;
    std::wstring arguments;
    std::wstring unattendedFolder;
    // /protect-folder: the installer's own folder gets a protected access
    // list (the installer passes it; by hand, set-up leaves a folder as it is).
    bool protectFolder = false;
    // /remove-users-pdfs: removal deletes the unattended folder with the
    // users' PDFs too (the uninstaller passes it when the administrator
    // says so); without it they stay.
    bool removeUsersPdfs = false;
    // /printer: a printer bound to a profile, added (with /profile) or
    // removed by itself; empty for the main printer ("ORV PDF Creator").
    // Both names are checked (PrinterNameProblem, BoundProfileProblem).
    bool printerGiven = false;
    std::wstring printer;
    std::wstring profile;
    // Set for an unknown switch, a missing or doubled action or name, a
    // switch that does not go with the others, or a name that cannot be used.
    std::wstring error;
};

// `arguments` without the program's own path.
SetupRequest ParseSetupArguments(const std::vector<std::wstring>& arguments);

}  // namespace orvsetup
