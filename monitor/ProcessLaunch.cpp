#include "monitor/ProcessLaunch.h"

#include "framework/Handles.h"

#include <userenv.h>

#include <vector>

namespace orvmon {
namespace {

using Kernel = fw::UniqueHandle<fw::KernelHandleTraits>;

// The attribute list that limits inheritance to one handle.
class HandleList {
public:
    explicit HandleList(HANDLE handle) : handle_(handle) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        buffer_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
        if (size == 0 || !::InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
        initialized_ = true;
        if (::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &handle_,
                                        sizeof(handle_), nullptr, nullptr)) {
            list_ = list;
        }
    }
    ~HandleList() {
        if (initialized_) {
            ::DeleteProcThreadAttributeList(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data()));
        }
    }
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;

    // Null when the list could not be made: the launch must then fail, or
    // the child would inherit every inheritable handle of the spooler.
    LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return list_; }

private:
    HANDLE handle_;
    std::vector<BYTE> buffer_;
    bool initialized_ = false;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// The user's environment block, destroyed with this.
class UserEnvironment {
public:
    explicit UserEnvironment(HANDLE token) {
        if (!::CreateEnvironmentBlock(&block_, token, FALSE)) block_ = nullptr;
    }
    ~UserEnvironment() {
        if (block_) ::DestroyEnvironmentBlock(block_);
    }
    UserEnvironment(const UserEnvironment&) = delete;
    UserEnvironment& operator=(const UserEnvironment&) = delete;
    void* Get() const { return block_; }

private:
    void* block_ = nullptr;
};

// The inherit flag is set only for the call itself: another process the
// spooler starts meanwhile could otherwise inherit the spool file.
class InheritForTheCall {
public:
    explicit InheritForTheCall(HANDLE handle) : handle_(handle) {
        set_ = ::SetHandleInformation(handle_, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != FALSE;
    }
    ~InheritForTheCall() {
        if (set_) ::SetHandleInformation(handle_, HANDLE_FLAG_INHERIT, 0);
    }
    InheritForTheCall(const InheritForTheCall&) = delete;
    InheritForTheCall& operator=(const InheritForTheCall&) = delete;
    bool IsSet() const { return set_; }

private:
    HANDLE handle_;
    bool set_ = false;
};

bool Fail(DWORD error) {
    ::SetLastError(error);
    return false;
}

}  // namespace

bool Launch(const LaunchRequest& request, HANDLE* processOut) {
    if (processOut) *processOut = nullptr;
    InheritForTheCall inherit(request.input);
    if (!inherit.IsSet()) return false;
    HandleList handles(request.input);
    if (!handles.Get()) return Fail(::GetLastError() ? ::GetLastError() : ERROR_NOT_SUPPORTED);

    STARTUPINFOEXW info = {};
    info.StartupInfo.cb = sizeof(info);
    info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    info.StartupInfo.hStdInput = request.input;
    info.lpAttributeList = handles.Get();
    std::wstring commandLine = request.commandLine;  // CreateProcess may write to it
    const wchar_t* folder = request.folder.empty() ? nullptr : request.folder.c_str();
    PROCESS_INFORMATION process = {};
    const DWORD flags = CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;

    if (!request.token) {
        if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, flags, nullptr, folder,
                              &info.StartupInfo, &process)) {
            return false;
        }
        ::CloseHandle(process.hThread);
        if (processOut) *processOut = process.hProcess;
        else ::CloseHandle(process.hProcess);
        return true;
    }

    std::wstring desktop = request.desktop.empty() ? L"winsta0\\default" : request.desktop;
    info.StartupInfo.lpDesktop = &desktop[0];
    // Without the user's own environment the child would get the spooler's
    // (its temporary folder and profile paths among them).
    UserEnvironment environment(request.token);
    if (!environment.Get()) return false;

    // The spooler's thread may impersonate the user, whose token lacks the
    // right to assign a primary token: the call is made as the spooler, and
    // the impersonation is put back before the child may run.
    HANDLE impersonating = nullptr;
    if (!::OpenThreadToken(::GetCurrentThread(), TOKEN_IMPERSONATE, TRUE, &impersonating)) {
        if (::GetLastError() != ERROR_NO_TOKEN) return false;
        impersonating = nullptr;
    }
    Kernel restore(impersonating);
    if (restore && !::RevertToSelf()) return false;
    const BOOL started = ::CreateProcessAsUserW(request.token, nullptr, &commandLine[0], nullptr, nullptr,
                                                TRUE, flags | CREATE_SUSPENDED, environment.Get(),
                                                folder, &info.StartupInfo, &process);
    const DWORD startError = ::GetLastError();
    if (restore && !::SetThreadToken(nullptr, restore.Get())) {
        // The spooler's thread would stay the spooler for the rest of the
        // job: nothing of it runs.
        const DWORD error = ::GetLastError();
        if (started) {
            ::TerminateProcess(process.hProcess, ERROR_ACCESS_DENIED);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
        return Fail(error);
    }
    if (!started) return Fail(startError);
    if (::ResumeThread(process.hThread) == static_cast<DWORD>(-1)) {
        // A child that never runs would hold the spool file for ever.
        const DWORD error = ::GetLastError();
        ::TerminateProcess(process.hProcess, ERROR_ACCESS_DENIED);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        return Fail(error);
    }
    ::CloseHandle(process.hThread);
    if (processOut) *processOut = process.hProcess;
    else ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace orvmon
