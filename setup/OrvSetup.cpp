// orvsetup.exe: sets up the "ORV PDF Creator" printer for the application
// beside it, or a printer bound to a profile, or removes them (see
// SetupArguments.h). The installer runs it;
// so can an administrator. Each failed step is one line on standard error
// with the call and its error code; the exit status is 0 when every step
// succeeded, 1 after a failed step, 2 for a wrong command line.
#include "setup/SetupArguments.h"
#include "setup/BoundPorts.h"
#include "setup/DeleteTree.h"
#include "setup/SetupSteps.h"

#include "monitor/MonitorKeys.h"

#include <windows.h>

#include <cstdio>

namespace {

// The folder of this program. A path longer than the buffer is refused
// (empty), never cut.
std::wstring OwnFolder() {
    wchar_t path[32768] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, 32768);
    if (length == 0 || length >= 32768) return {};
    std::wstring text(path, length);
    return text.substr(0, text.find_last_of(L'\\'));
}

// %ProgramData%\ORV PDF.
std::wstring DataFolder() {
    wchar_t data[MAX_PATH] = {};  // a longer value is refused by the call: the Windows folder's is used
    const DWORD length = ::GetEnvironmentVariableW(L"ProgramData", data, MAX_PATH);
    const std::wstring base = length > 0 && length < MAX_PATH ? data : L"C:\\ProgramData";
    return base + L"\\" + orvmon::kDataFolderName;
}

int Run(int argc, wchar_t** argv) {
    std::vector<std::wstring> arguments(argv + 1, argv + argc);
    const orvsetup::SetupRequest request = orvsetup::ParseSetupArguments(arguments);
    if (!request.error.empty()) {
        std::fwprintf(stderr, L"orvsetup: %ls\n", request.error.c_str());
        return 2;
    }
    std::vector<orvsetup::StepFailure> failures;
    std::wstring note;
    if (request.action == orvsetup::SetupAction::Uninstall && request.printerGiven) {
        failures = orvsetup::UninstallBoundPrinter(request.printer, note);
    } else if (request.action == orvsetup::SetupAction::Install) {
        orvsetup::InstallOptions options;
        options.folder = OwnFolder();
        options.arguments = request.arguments;
        options.protectFolder = request.protectFolder;
        options.dataFolder = DataFolder();
        options.unattendedFolder = request.unattendedFolder.empty()
                                       ? options.dataFolder + L"\\" + orvmon::kUnattendedFolderName
                                       : request.unattendedFolder;
        failures = request.printerGiven
                       ? orvsetup::InstallBoundPrinter(options, request.printer, request.profile, note)
                       : orvsetup::InstallPrinter(options);
    } else {
        std::wstring kept;
        failures = orvsetup::UninstallPrinter(kept);
        // The users' PDFs are theirs: the administrator decides.
        if (!kept.empty() && ::GetFileAttributesW(kept.c_str()) != INVALID_FILE_ATTRIBUTES) {
            if (request.removeUsersPdfs) {
                orvsetup::DeleteTreeNotFollowingLinks(kept, failures);
            } else {
                std::fwprintf(stdout, L"orvsetup: the PDFs of jobs converted without a session stay in %ls\n",
                              kept.c_str());
            }
        }
    }
    if (!note.empty()) std::fwprintf(stdout, L"orvsetup: %ls\n", note.c_str());
    for (const orvsetup::StepFailure& failure : failures) {
        std::fwprintf(stderr, L"orvsetup: %ls failed (error %lu)\n", failure.call.c_str(), failure.error);
    }
    return failures.empty() ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return Run(argc, argv);
    } catch (...) {
        std::fwprintf(stderr, L"orvsetup: stopped on an internal error\n");
        return 1;
    }
}
