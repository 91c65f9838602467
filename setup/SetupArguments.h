// The set-up program's command line:
//   orvsetup.exe /install-printer [/arguments=TEXT] [/unattended-folder=PATH]
//                [/protect-folder]
//   orvsetup.exe /uninstall-printer [/remove-users-pdfs]
// Plain logic; switches compare without letter case.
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
    std::wstring error;  // set for an unknown switch or a missing / doubled action
};

// `arguments` without the program's own path.
SetupRequest ParseSetupArguments(const std::vector<std::wstring>& arguments);

}  // namespace orvsetup
