// The set-up program's command line:
//   orvsetup.exe /install-printer [/arguments=TEXT] [/unattended-folder=PATH]
//   orvsetup.exe /uninstall-printer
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
    std::wstring error;  // set for an unknown switch or a missing / doubled action
};

// `arguments` without the program's own path.
SetupRequest ParseSetupArguments(const std::vector<std::wstring>& arguments);

}  // namespace orvsetup
