#include "setup/SetupArguments.h"

#include <cwctype>

namespace orvsetup {

namespace {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool TakeValue(const std::wstring& argument, const std::wstring& prefix, std::wstring& value) {
    if (Lower(argument.substr(0, prefix.size())) != prefix) return false;
    value = argument.substr(prefix.size());
    return true;
}

}  // namespace

SetupRequest ParseSetupArguments(const std::vector<std::wstring>& arguments) {
    SetupRequest request;
    for (const std::wstring& argument : arguments) {
        const std::wstring lower = Lower(argument);
        SetupAction action = SetupAction::None;
        if (lower == L"/install-printer") action = SetupAction::Install;
        if (lower == L"/uninstall-printer") action = SetupAction::Uninstall;
        if (lower == L"/protect-folder") {
            request.protectFolder = true;
        } else if (lower == L"/remove-users-pdfs") {
            request.removeUsersPdfs = true;
        } else if (action != SetupAction::None) {
            if (request.action != SetupAction::None) {
                request.error = L"give one of /install-printer and /uninstall-printer";
                return request;
            }
            request.action = action;
        } else if (!TakeValue(argument, L"/arguments=", request.arguments) &&
                   !TakeValue(argument, L"/unattended-folder=", request.unattendedFolder)) {
            request.error = L"unknown argument: " + argument;
            return request;
        }
    }
    if (request.action == SetupAction::None) {
        request.error = L"give /install-printer or /uninstall-printer";
    }
    return request;
}

}  // namespace orvsetup
