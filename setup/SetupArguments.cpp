/*
 * Turns the argument list into a SetupRequest in one left-to-right pass, then checks the
 * combination as a whole. Each argument is tried as /printer or /profile (with a separate or
 * attached name), then as a flag, an action, or a /arguments= or /unattended-folder= value. The
 * first error stops the pass and is returned in request.error. Switch names are compared in lower
 * case, while values keep their letter case.
 */
#include "setup/SetupArguments.h"

#include "monitor/PortBinding.h"

#include "framework/Text.h"

#include <cwctype>

namespace orvsetup {

namespace {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool TakeValue(const std::wstring& argument, const std::wstring& prefix, std::wstring& value) {
    // Only the prefix is lowered, so "/ARGUMENTS=Foo" yields "Foo". A repeated switch overwrites
    // the earlier value.
    if (Lower(argument.substr(0, prefix.size())) != prefix) return false;
    value = argument.substr(prefix.size());
    return true;
}

// True when `arguments[index]` is switch `name` ("/printer NAME" or
// "/printer=NAME"), whose value then goes to `value` and `index` past it;
// `error` is set for a missing or doubled name.
bool TakeName(const std::vector<std::wstring>& arguments, size_t& index, const std::wstring& name,
              bool& given, std::wstring& value, std::wstring& error) {
    const std::wstring lower = Lower(arguments[index]);
    // This matches "/printer" exactly or "/printer=" at the start; "/printers" matches neither and
    // falls through to the other checks.
    if (lower != name && lower.compare(0, name.size() + 1, name + L"=") != 0) return false;
    // The second occurrence sets the error. `given` is set in every matched case.
    if (given) {
        error = name + L" given twice";
    } else if (lower == name) {
        if (index + 1 < arguments.size()) {
            // The next argument is taken whatever it is, so "/printer /profile" names a printer
            // "/profile".
            value = arguments[++index];
        } else {
            error = name + L" needs a name";
        }
    } else {
        // The value is cut from the original argument, not the lowered copy, so it keeps its case.
        // "/printer=" gives an empty name, which is passed on to the checks in Inconsistency.
        value = arguments[index].substr(name.size() + 1);
    }
    given = true;
    return true;
}

// The checks that need the whole command line.
std::wstring Inconsistency(const SetupRequest& request, bool profileGiven) {
    // The rules are checked in order and the first mismatch wins. For example, "/uninstall-printer
    // /printer X /profile Y" stops at the /profile rule before either name is checked.
    if (request.action == SetupAction::None) return L"give /install-printer or /uninstall-printer";
    const bool install = request.action == SetupAction::Install;
    if (!request.printerGiven) {
        return profileGiven ? L"/profile goes with /printer: the main printer keeps the default profile" : L"";
    }
    if (install && !profileGiven) return L"/printer needs /profile: the profile the printer converts with";
    if (!install && profileGiven) return L"/uninstall-printer /printer takes no /profile";
    if (!request.arguments.empty() || !request.unattendedFolder.empty()) {
        return L"/arguments= and /unattended-folder= are the monitor's, for every printer: give them "
               L"without /printer";
    }
    if (request.removeUsersPdfs) return L"/remove-users-pdfs goes with removing everything, not with /printer";
    std::string problem = orvmon::PrinterNameProblem(request.printer);
    // The profile is checked only when installing and only after the printer name passed. The
    // problems come back as narrow strings and are widened here.
    if (problem.empty() && install) problem = orvmon::BoundProfileProblem(request.profile);
    return fw::Widen(problem);
}

}  // namespace

SetupRequest ParseSetupArguments(const std::vector<std::wstring>& arguments) {
    SetupRequest request;
    bool profileGiven = false;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::wstring& argument = arguments[index];
        // TakeName may advance index past the name it consumed; the loop's ++index then moves
        // beyond it.
        if (TakeName(arguments, index, L"/printer", request.printerGiven, request.printer, request.error) ||
            TakeName(arguments, index, L"/profile", profileGiven, request.profile, request.error)) {
            if (!request.error.empty()) return request;
            continue;
        }
        const std::wstring lower = Lower(argument);
        SetupAction action = SetupAction::None;
        if (lower == L"/install-printer") action = SetupAction::Install;
        if (lower == L"/uninstall-printer") action = SetupAction::Uninstall;
        if (lower == L"/protect-folder") {
            request.protectFolder = true;
        } else if (lower == L"/remove-users-pdfs") {
            request.removeUsersPdfs = true;
        } else if (action != SetupAction::None) {
            // A second action is an error, even when it repeats the first.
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
    request.error = Inconsistency(request, profileGiven);
    return request;
}

}  // namespace orvsetup
