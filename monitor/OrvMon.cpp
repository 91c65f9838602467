// orvmon.dll: the port monitor of the "ORVPDF:" port and of the ports of
// printers bound to a profile (PortBinding.h). The spooler gives it
// each print job in pieces (StartDocPort, WritePort..., EndDocPort); the job
// goes to a temporary file, and at EndDocPort orvpdf.exe is started with
// that file as its standard input. The file is opened delete-on-close and
// the child holds the last handle, so it is gone when the child ends, and
// EndDocPort returns at once: the spooler never waits for a person.
//
// Every entry point catches whatever is thrown: an exception must never
// unwind into the spooler.
#include "monitor/HandOver.h"
#include "monitor/PrinterHandle.h"
#include "monitor/LaunchChoice.h"
#include "monitor/MonitorKeys.h"
#include "monitor/AccessText.h"
#include "monitor/PortBinding.h"
#include "monitor/PortKeys.h"
#include "monitor/PortList.h"
#include "monitor/PrivateDesktop.h"
#include "monitor/ProcessLaunch.h"
#include "monitor/ProtectedFolders.h"
#include "monitor/UserToken.h"

#include "framework/Handles.h"
#include "framework/Text.h"
#include "job/silent/JobLog.h"
#include "seams/TestSeams.h"

#include <windows.h>
#include <winspool.h>
#include <winsplp.h>
#include <wtsapi32.h>

#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using File = fw::UniqueHandle<fw::FileHandleTraits>;
using Kernel = fw::UniqueHandle<fw::KernelHandleTraits>;
using RegKey = fw::UniqueHandle<fw::RegKeyTraits>;

using Printer = orvmon::Printer;

// What set-up wrote under the monitor's key, read afresh for every job so a
// changed set-up needs no restart of the spooler.
struct Config {
    std::wstring application;
    std::wstring arguments;
    std::wstring unattendedFolder;
    std::wstring spoolFolder;
    std::wstring logFolder;
};

// %ProgramData%\ORV PDF of this process (the spooler's).
std::wstring DataFolder() {
    wchar_t data[MAX_PATH] = {};  // a longer value is refused by the call: the Windows default is used
    const DWORD length = ::GetEnvironmentVariableW(L"ProgramData", data, MAX_PATH);
    const std::wstring base = length > 0 && length < MAX_PATH ? data : L"C:\\ProgramData";
    return base + L"\\" + orvmon::kDataFolderName;
}

std::wstring ReadString(HKEY key, const wchar_t* name) {
    DWORD bytes = 0;
    // RRF_RT_REG_SZ takes an expandable string too, expanded.
    const DWORD flags = RRF_RT_REG_SZ;
    if (::RegGetValueW(key, nullptr, name, flags, nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
        bytes < sizeof(wchar_t)) {
        return {};
    }
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(key, nullptr, name, flags, nullptr, text.data(), &bytes) != ERROR_SUCCESS) {
        return {};
    }
    return text.data();
}

Config ReadConfig() {
    Config config;
    const std::wstring path = std::wstring(orvmon::kMonitorsKey) + L"\\" + orvmon::kMonitorName;
    HKEY raw = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) {
        return config;
    }
    RegKey key(raw);
    config.application = ReadString(key.Get(), orvmon::kApplicationValue);
    config.arguments = ReadString(key.Get(), orvmon::kArgumentsValue);
    config.unattendedFolder = ReadString(key.Get(), orvmon::kUnattendedFolderValue);
    config.spoolFolder = ReadString(key.Get(), orvmon::kSpoolFolderValue);
    config.logFolder = ReadString(key.Get(), orvmon::kLogFolderValue);
    return config;
}

// The folders of an older set-up that did not name them: below ProgramData.
void FillDefaults(Config& config) {
    if (config.spoolFolder.empty()) config.spoolFolder = DataFolder() + L"\\" + orvmon::kSpoolFolderName;
    if (config.logFolder.empty()) config.logFolder = DataFolder() + L"\\" + orvmon::kLogFolderName;
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// A document name cut to 1024 UTF-16 units, one fewer where the cut would
// split a surrogate pair: the proposed name keeps at most 80 characters
// anyway, and the log line and the command line stay short.
std::wstring ShortDocumentName(const std::wstring& name) {
    size_t length = name.size() < 1024 ? name.size() : 1024;
    if (length < name.size() && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF) --length;
    return name.substr(0, length);
}

// The same in UTF-8.
std::string DocumentNameText(const std::wstring& name) { return fw::Narrow(ShortDocumentName(name)); }

// Makes one of the monitor's own folders where it is missing, its parent
// (the data folder) as well: protected, no link on the way. Call as this
// process.
DWORD EnsureOwnFolder(const std::wstring& folder, std::wstring& where) {
    const std::wstring parent = FolderOf(folder);
    if (!parent.empty() && ::GetFileAttributesW(parent.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = orvmon::EnsureProtectedFolder(parent, orvmon::ProtectedFolderSddl(), where);
        if (error != ERROR_SUCCESS) return error;
    }
    return orvmon::EnsureProtectedFolder(folder, orvmon::ProtectedFolderSddl(), where);
}

// One line in the monitor's log (orvmon.log in its log folder), written as
// the spooler. Where the folder cannot be made safely nothing is written:
// never a file in a folder others can write.
void Log(const Config& config, const std::wstring& document, const std::string& result) {
    orvmon::AsThisProcess spooler;
    if (!spooler.Started()) return;
    // Many jobs end at once on a print server: a step that another job's
    // logging held up for a moment (the folder being made, the file being
    // opened) is tried again a few times before the line is given up.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) ::Sleep(20 * attempt);
        std::wstring where;
        if (EnsureOwnFolder(config.logFolder, where) != ERROR_SUCCESS) continue;
        if (AppendLogLine(config.logFolder + L"\\orvmon.log", "printed: " + DocumentNameText(document), result))
            return;
    }
}

std::string ErrorText(const char* step, DWORD error) {
    return std::string(step) + " failed (error " + std::to_string(error) + ")";
}

struct Job {
    File spool;
    std::wstring document;
    Config config;
    // The profile of the job's port, read with the rest at StartDocPort.
    orvmon::PortBinding binding;
    Printer printer;
    DWORD jobId = 0;
    // The printing user's primary token and session, kept at StartDocPort
    // while the spooler impersonates them (Windows only; see ChooseLaunch).
    Kernel callerToken;
    DWORD callerSession = 0;
    bool inServiceSession = false;
};

struct Port {
    std::wstring name;  // one of ours (IsOurPort), as OpenPort was given it
    std::unique_ptr<Job> job;
    // The error of a write that dropped the job, told again by EndDocPort
    // so the job ends as failed.
    DWORD droppedWith = ERROR_SUCCESS;
};

bool WriteSpool(HANDLE file, const BYTE* data, DWORD size, DWORD& written) {
    // Test builds can make a write that would take the spool file past a
    // limit fail as a full disk does (which a test cannot bring about).
    const ULONGLONG limit = seams::SpoolLimit();
    LARGE_INTEGER length = {};
    if (limit != 0 && ::GetFileSizeEx(file, &length) &&
        static_cast<ULONGLONG>(length.QuadPart) + size > limit) {
        written = 0;
        ::SetLastError(ERROR_DISK_FULL);
        return false;
    }
    return ::WriteFile(file, data, size, &written, nullptr) != FALSE;
}

template <class F>
BOOL Guarded(F&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        ::SetLastError(ERROR_INTERNAL_ERROR);
    }
    return FALSE;
}

// What the spooler's process is, read once when the monitor is loaded (the
// spooler does not impersonate anyone then). Where it cannot be read, the
// answers are the safe ones: session 0, LocalSystem, so no job is started
// as this process.
struct MonitorIdentity {
    bool inServiceSession = true;
    bool isLocalSystem = true;
};
MonitorIdentity g_identity;

MonitorIdentity ReadIdentity() {
    MonitorIdentity identity;
    DWORD session = 0;
    if (::ProcessIdToSessionId(::GetCurrentProcessId(), &session)) identity.inServiceSession = session == 0;
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return identity;
    Kernel process(token);
    if (!orvmon::UserSid(process.Get()).empty()) identity.isLocalSystem = orvmon::IsLocalSystem(process.Get());
    return identity;
}

// The job's copy in the monitor's spool folder, made as the spooler: a
// folder only the spooler and the administrators can write, so no local
// user can take the names GetTempFileName would choose, nor read the job.
// ERROR_SUCCESS, or the error with the failed step in `step`.
DWORD OpenSpoolFile(Job& job, std::string& step) {
    orvmon::AsThisProcess spooler;
    if (!spooler.Started()) {
        step = "RevertToSelf";
        return ::GetLastError();
    }
    std::wstring where;
    DWORD error = EnsureOwnFolder(job.config.spoolFolder, where);
    if (error != ERROR_SUCCESS) {
        step = "the spool folder " + fw::Narrow(where);
        return error;
    }
    // GetTempFileNameW writes up to MAX_PATH units: the folder, a
    // backslash and "orvXXXX.tmp" must fit; a longer folder is refused.
    if (job.config.spoolFolder.size() + 13 >= MAX_PATH) {
        step = "the spool folder " + fw::Narrow(job.config.spoolFolder);
        return ERROR_FILENAME_EXCED_RANGE;
    }
    wchar_t path[MAX_PATH] = {};
    if (::GetTempFileNameW(job.config.spoolFolder.c_str(), L"orv", 0, path) == 0) {
        step = "GetTempFileName";
        return ::GetLastError();
    }
    // Shared for reading and deleting, so the child's handle (inherited,
    // the same open file) is all that keeps the file once we close ours.
    job.spool.Reset(::CreateFileW(path, GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr));
    if (!job.spool) {
        error = ::GetLastError();
        ::DeleteFileW(path);
        step = "CreateFile of the spool file";
        return error;
    }
    if (!spooler.End()) {
        error = ::GetLastError();
        job.spool.Reset();
        step = "SetThreadToken";
        return error;
    }
    return ERROR_SUCCESS;
}

// The user's own folder of unattended jobs, made as the spooler (the root
// too, should set-up not have made it): "<root>\<user> (<SID>)", which
// only that user, LocalSystem and the administrators may use.
// ERROR_SUCCESS with the folder's name in `userFolder`, or the error with
// the failed step in `step`.
DWORD EnsureUserFolder(const Config& config, HANDLE userToken, std::wstring& userFolder, std::string& step) {
    const std::wstring sid = orvmon::SidText(orvmon::UserSid(userToken));
    if (sid.empty()) {
        step = "the printing user's SID";
        return ERROR_INVALID_SID;
    }
    userFolder = orvmon::UserFolderName(orvmon::UserName(userToken), sid);
    orvmon::AsThisProcess spooler;
    if (!spooler.Started()) {
        step = "RevertToSelf";
        return ::GetLastError();
    }
    std::wstring where;
    DWORD error = orvmon::EnsureProtectedFolder(config.unattendedFolder, orvmon::ProtectedFolderSddl(), where);
    if (error == ERROR_SUCCESS) {
        std::wstring folder = config.unattendedFolder;
        if (folder.back() != L'\\') folder += L'\\';
        error = orvmon::EnsureProtectedFolder(folder + userFolder, orvmon::UserFolderSddl(sid), where);
    }
    if (error != ERROR_SUCCESS) {
        step = "the unattended folder " + fw::Narrow(where);
        return error;
    }
    if (!spooler.End()) {
        step = "SetThreadToken";
        return ::GetLastError();
    }
    return ERROR_SUCCESS;
}

// Why the application, its engine or their folder may not be trusted, or
// empty: a file or folder anyone but the system, the administrators and
// the spooler's account could change.
std::string OpenToOthers(const std::wstring& application) {
    const std::wstring folder = FolderOf(application);
    for (const std::wstring& path : {folder, application, folder + L"\\orvpdf.dll"}) {
        bool writable = true;
        const DWORD error = orvmon::WritableByOthers(path, writable);
        if (error == ERROR_FILE_NOT_FOUND && path != application && path != folder) continue;
        if (error != ERROR_SUCCESS) return ErrorText(("reading the security of " + fw::Narrow(path)).c_str(), error);
        if (writable) return fw::Narrow(path) + " can be changed by users who are not administrators";
    }
    return {};
}

// The facts the launch is chosen by; the console user's token goes to
// `consoleToken` where it may be used.
orvmon::LaunchFacts GatherFacts(const Job& job, Kernel& consoleToken) {
    orvmon::LaunchFacts facts;
    facts.monitorIsLocalSystem = g_identity.isLocalSystem;
    facts.inServiceSession = job.inServiceSession;
    facts.haveCallerToken = job.callerToken.IsValid();
    facts.callerSession = job.callerSession;
    if (!facts.inServiceSession || !facts.haveCallerToken) return facts;
    facts.callerIsSpoolerAccount = orvmon::IsLocalSystem(job.callerToken.Get());
    if (facts.callerSession != 0) return facts;
    HANDLE token = nullptr;
    // WTSQueryUserToken needs the spooler's own privilege (SeTcb), which
    // the printing user's impersonation token does not have.
    orvmon::AsThisProcess spooler;
    if (spooler.Started() && ::WTSQueryUserToken(::WTSGetActiveConsoleSessionId(), &token)) {
        consoleToken.Reset(token);
        facts.haveConsoleToken = true;
        const std::vector<BYTE> owner = orvmon::UserSid(job.callerToken.Get());
        facts.consoleUserIsOwner = !owner.empty() && owner == orvmon::UserSid(token);
    }
    return facts;
}

// Starts the application as the user of `userToken`, cut down for the
// conversion, on `desktop` (empty: the user's own).
bool LaunchAsUser(HANDLE userToken, const std::wstring& commandLine, const std::wstring& folder,
                  HANDLE input, orvmon::PrivateDesktop* desktop, DWORD jobId, std::string& failedStep,
                  DWORD& processId, DWORD& error) {
    auto fail = [&](const char* step) {
        error = ::GetLastError();
        failedStep = step;
        return false;
    };
    orvmon::TokenHandle token = orvmon::ConversionToken(userToken);
    if (!token) return fail("CreateRestrictedToken");
    orvmon::LaunchRequest request;
    request.token = token.Get();
    request.commandLine = commandLine;
    request.folder = folder;
    request.input = input;
    HANDLE process = nullptr;
    if (desktop) {
        std::vector<BYTE> sid = orvmon::LogonSid(token.Get());
        if (sid.empty()) sid = orvmon::UserSid(token.Get());
        {
            // Made by the spooler, not by the user it impersonates.
            orvmon::AsThisProcess spooler;
            if (!spooler.Started() || !desktop->Create(sid, jobId)) return fail("CreateWindowStation");
            if (!spooler.End()) return fail("SetThreadToken");
        }
        request.desktop = desktop->Name();
        if (!orvmon::Launch(request, &process)) return fail("CreateProcessAsUser");
        processId = ::GetProcessId(process);
        desktop->KeepUntilExit(process);
        return true;
    }
    if (!orvmon::Launch(request, &process)) return fail("CreateProcessAsUser");
    processId = ::GetProcessId(process);
    ::CloseHandle(process);
    return true;
}

// Hands the finished spool file over. False with the last error set and a
// line logged when the job could not be handed over.
bool HandOver(Job& job) {
    const Config& config = job.config;
    LARGE_INTEGER start = {};
    if (!::SetFilePointerEx(job.spool.Get(), start, nullptr, FILE_BEGIN)) {
        const DWORD error = ::GetLastError();
        Log(config, job.document, ErrorText("SetFilePointerEx", error));
        ::SetLastError(error);
        return false;
    }
    // The application runs for every user who prints: one that a user who
    // is not an administrator could replace (its folder inherited
    // "Authenticated Users: Modify" from a drive's root, say) is not
    // started. Checked here, just before it would be.
    const std::string open = OpenToOthers(config.application);
    if (!open.empty()) {
        Log(config, job.document, "not started: " + open);
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const std::wstring name = fw::Widen(orvmon::ProposedPdfName(DocumentNameText(job.document)));
    const std::wstring document = ShortDocumentName(job.document);
    Kernel consoleToken;
    const orvmon::LaunchFacts facts = GatherFacts(job, consoleToken);
    const std::wstring folder = FolderOf(config.application);
    const std::wstring interactive =
        orvmon::JobCommandLine(config.application, config.arguments, job.binding, name, document);
    if (job.binding.kind == orvmon::PortBinding::Kind::Refused) {
        Log(config, job.document,
            "the printer's profile is not used (" + job.binding.why +
                "): started without a profile, and where a user sees it without the extra arguments, "
                "so that it asks");
    }
    bool started = false;
    DWORD processId = 0;
    DWORD error = ERROR_SUCCESS;
    std::string failedStep = "CreateProcess";
    switch (orvmon::ChooseLaunch(facts)) {
    case orvmon::LaunchWay::Direct: {
        orvmon::LaunchRequest request;
        request.commandLine = interactive;
        request.folder = folder;
        request.input = job.spool.Get();
        HANDLE process = nullptr;
        started = orvmon::Launch(request, &process);
        if (started) {
            processId = ::GetProcessId(process);
            ::CloseHandle(process);
        } else {
            error = ::GetLastError();
        }
        break;
    }
    case orvmon::LaunchWay::AsCaller:
        started = LaunchAsUser(job.callerToken.Get(), interactive, folder, job.spool.Get(), nullptr,
                               job.jobId, failedStep, processId, error);
        break;
    case orvmon::LaunchWay::AsConsoleUser:
        started = LaunchAsUser(consoleToken.Get(), interactive, folder, job.spool.Get(), nullptr,
                               job.jobId, failedStep, processId, error);
        break;
    case orvmon::LaunchWay::Unattended: {
        if (config.unattendedFolder.empty()) {
            Log(config, job.document, "no session to show the job in and no folder set up for it");
            ::SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
        std::wstring userFolder;
        const DWORD folderError = EnsureUserFolder(config, job.callerToken.Get(), userFolder, failedStep);
        if (folderError != ERROR_SUCCESS) {
            Log(config, job.document, ErrorText(failedStep.c_str(), folderError));
            ::SetLastError(folderError);
            return false;
        }
        const std::wstring target = orvmon::UnattendedTarget(config.unattendedFolder, userFolder, name);
        if (target.empty()) {
            Log(config, job.document, "the unattended folder's path leaves no room for a file name");
            ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        orvmon::PrivateDesktop desktop;
        started = LaunchAsUser(job.callerToken.Get(),
                               orvmon::UnattendedCommandLine(config.application, target, document, job.binding),
                               folder, job.spool.Get(), &desktop, job.jobId, failedStep, processId, error);
        if (started) {
            Log(config, job.document, "no session of the printing user: converted in silent mode to " +
                                          fw::Narrow(target) + " by process " + std::to_string(processId));
            return true;
        }
        break;
    }
    case orvmon::LaunchWay::Refuse:
        Log(config, job.document,
            facts.haveCallerToken
                ? "not converted: printed by the spooler's own account (LocalSystem), never converted as it"
                : "not converted: the job came without the printing user's token, and is never converted "
                  "as the spooler");
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (!started) {
        Log(config, job.document, ErrorText(failedStep.c_str(), error));
        ::SetLastError(error);
        return false;
    }
    // One line for every job handed over, as for every one that was not.
    Log(config, job.document, "handed over to process " + std::to_string(processId));
    return true;
}

BOOL WINAPI EnumPorts(HANDLE, LPWSTR, DWORD level, LPBYTE ports, DWORD size, LPDWORD needed,
                      LPDWORD returned) {
    return Guarded([&]() -> BOOL {
        if (!needed || !returned) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // The main port always; a bound printer's port once set-up has
        // written its key.
        std::vector<std::wstring> names{orvmon::kPortName};
        for (const std::wstring& port : orvmon::BoundPortsInRegistry()) names.push_back(port);
        const DWORD error = orvmon::LayOutPorts(names, level, ports, size, *needed, *returned);
        if (error != ERROR_SUCCESS) {
            ::SetLastError(error);
            return FALSE;
        }
        return TRUE;
    });
}

BOOL WINAPI OpenPort(HANDLE, LPWSTR name, PHANDLE handle) {
    return Guarded([&]() -> BOOL {
        // IsOurPort takes no name longer than "ORVPDF9999:": nothing longer
        // is read.
        const std::wstring port = name ? std::wstring(name, ::wcsnlen(name, 16)) : std::wstring();
        if (!orvmon::IsOurPort(port) || !handle) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        auto opened = std::make_unique<Port>();
        opened->name = port;
        *handle = opened.release();
        return TRUE;
    });
}

BOOL WINAPI StartDocPort(HANDLE handle, LPWSTR printerName, DWORD jobId, DWORD level,
                         LPBYTE docInfo) {
    return Guarded([&]() -> BOOL {
        auto* port = static_cast<Port*>(handle);
        if (!port) {
            ::SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        port->droppedWith = ERROR_SUCCESS;
        auto job = std::make_unique<Job>();
        // Under Wine the document name is all there is: the job id is 0
        // and the printer name null, so both are used only when given.
        if ((level == 1 || level == 2) && docInfo) {
            const auto* info = reinterpret_cast<const DOC_INFO_1W*>(docInfo);
            if (info->pDocName) job->document = info->pDocName;
        }
        job->jobId = jobId;
        if (printerName && *printerName) {
            HANDLE printer = nullptr;
            if (::OpenPrinterW(printerName, &printer, nullptr)) job->printer.Reset(printer);
        }
        job->config = ReadConfig();
        FillDefaults(job->config);
        job->binding = orvmon::BindingOfPort(port->name, orvmon::ReadPortValue);
        if (job->config.application.empty() ||
            ::GetFileAttributesW(job->config.application.c_str()) == INVALID_FILE_ATTRIBUTES) {
            Log(job->config, job->document,
                job->config.application.empty()
                    ? "the application is not set up for the printer"
                    : "the application is missing: " + fw::Narrow(job->config.application));
            ::SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        job->inServiceSession = g_identity.inServiceSession;
        if (job->inServiceSession) {
            job->callerToken = orvmon::PrimaryTokenOfThread();
            DWORD session = 0, size = 0;
            if (job->callerToken &&
                ::GetTokenInformation(job->callerToken.Get(), TokenSessionId, &session, sizeof(session), &size)) {
                job->callerSession = session;
            }
        }

        std::string step;
        const DWORD error = OpenSpoolFile(*job, step);
        if (error != ERROR_SUCCESS) {
            Log(job->config, job->document, ErrorText(step.c_str(), error));
            ::SetLastError(error);
            return FALSE;
        }
        port->job = std::move(job);
        return TRUE;
    });
}

BOOL WINAPI WritePort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD written) {
    return Guarded([&]() -> BOOL {
        auto* port = static_cast<Port*>(handle);
        if (written) *written = 0;
        if (!port || !port->job) {
            ::SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        DWORD done = 0;
        const bool wrote = WriteSpool(port->job->spool.Get(), buffer, size, done);
        if (!wrote || done != size) {
            // A short write without an error is a full disk too.
            const DWORD error = wrote ? static_cast<DWORD>(ERROR_DISK_FULL) : ::GetLastError();
            Log(port->job->config, port->job->document, ErrorText("WriteFile of the spool file", error));
            // A shorter job must never reach the application.
            port->job.reset();
            port->droppedWith = error;
            ::SetLastError(error);
            return FALSE;
        }
        if (written) *written = done;
        return TRUE;
    });
}

BOOL WINAPI EndDocPort(HANDLE handle) {
    return Guarded([&]() -> BOOL {
        auto* port = static_cast<Port*>(handle);
        if (!port) {
            ::SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        std::unique_ptr<Job> job = std::move(port->job);
        if (!job) {
            const DWORD dropped = std::exchange(port->droppedWith, static_cast<DWORD>(ERROR_SUCCESS));
            if (dropped == ERROR_SUCCESS) return TRUE;
            ::SetLastError(dropped);
            return FALSE;
        }
        const bool handed = HandOver(*job);
        const DWORD error = ::GetLastError();
        // Windows keeps a job in the queue until its port says it is done.
        if (job->printer) {
            ::SetJobW(job->printer.Get(), job->jobId, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER);
        }
        ::SetLastError(error);
        return handed ? TRUE : FALSE;
    });
}

BOOL WINAPI ClosePort(HANDLE handle) {
    return Guarded([&]() -> BOOL {
        delete static_cast<Port*>(handle);
        return TRUE;
    });
}

VOID WINAPI Shutdown(HANDLE) {}

// The spooler's "transceive" channel, by which set-up tells the spooler of
// a bound printer's port: Windows' spooler takes a port into its list when
// the monitor answers "AddPort" with success, and drops it on "DeletePort".
// The port's key is set-up's own (written as an administrator); the
// monitor writes nothing here, it only agrees to ports of ours, and to
// "AddPort" only where that key is there.
struct Xcv {
    ACCESS_MASK granted = 0;
};

BOOL WINAPI XcvOpenPort(HANDLE, LPCWSTR, ACCESS_MASK granted, PHANDLE handle) {
    return Guarded([&]() -> BOOL {
        if (!handle) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *handle = new Xcv{granted};
        return TRUE;
    });
}

// The port name the caller sent: UTF-16 up to its null or the end of the
// data, at most 16 units (no port of ours is longer; a longer name is
// then no port of ours). Copied unit by unit: the data need not be aligned.
std::wstring PortNameFromXcvData(const BYTE* data, DWORD size) {
    std::wstring name;
    for (DWORD at = 0; data && at + 1 < size && name.size() <= 16; at += 2) {
        const wchar_t unit = static_cast<wchar_t>(data[at] | data[at + 1] << 8);
        if (unit == L'\0') break;
        name += unit;
    }
    return name;
}

DWORD WINAPI XcvDataPort(HANDLE handle, LPCWSTR dataName, PBYTE input, DWORD inputSize, PBYTE, DWORD,
                         PDWORD needed) {
    try {
        if (needed) *needed = 0;
        const auto* xcv = static_cast<const Xcv*>(handle);
        if (!xcv || !dataName) return ERROR_INVALID_PARAMETER;
        const bool add = ::lstrcmpW(dataName, L"AddPort") == 0;
        const bool remove = ::lstrcmpW(dataName, L"DeletePort") == 0;
        if (!add && !remove) return ERROR_NOT_SUPPORTED;
        if ((xcv->granted & SERVER_ACCESS_ADMINISTER) == 0) return ERROR_ACCESS_DENIED;
        const std::wstring port = PortNameFromXcvData(input, inputSize);
        if (!orvmon::IsBoundPort(port)) return ERROR_INVALID_PARAMETER;
        std::wstring printer;
        if (add && !orvmon::ReadPortValue(port, orvmon::kPortPrinterValue, printer)) return ERROR_UNKNOWN_PORT;
        return ERROR_SUCCESS;
    } catch (...) {
        return ERROR_INTERNAL_ERROR;
    }
}

BOOL WINAPI XcvClosePort(HANDLE handle) {
    return Guarded([&]() -> BOOL {
        delete static_cast<Xcv*>(handle);
        return TRUE;
    });
}

MONITOR2 MakeTable() {
    MONITOR2 table = {};
    table.cbSize = sizeof(MONITOR2);
    table.pfnEnumPorts = EnumPorts;
    table.pfnOpenPort = OpenPort;
    table.pfnStartDocPort = StartDocPort;
    table.pfnWritePort = WritePort;
    table.pfnEndDocPort = EndDocPort;
    table.pfnClosePort = ClosePort;
    table.pfnXcvOpenPort = XcvOpenPort;
    table.pfnXcvDataPort = XcvDataPort;
    table.pfnXcvClosePort = XcvClosePort;
    table.pfnShutdown = Shutdown;
    return table;
}

MONITOR2 g_table = MakeTable();
// The monitor has no state of its own; its handle only has to be non-null.
int g_monitor = 0;

}  // namespace

extern "C" LPMONITOR2 WINAPI InitializePrintMonitor2(PMONITORINIT, PHANDLE monitor) {
    g_identity = ReadIdentity();
    if (monitor) *monitor = &g_monitor;
    return &g_table;
}
