#include "framework/Unattended.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <initializer_list>

namespace fw {

namespace {

int g_terminateStatus = 1;
const char* g_terminateLine = "";

[[noreturn]] void EndAtOnce() {
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(error, g_terminateLine, static_cast<DWORD>(::lstrlenA(g_terminateLine)),
                    &written, nullptr);
    }
    // No DLL's detach code runs: one of them (the engine's) may be the
    // reason we are here.
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(g_terminateStatus));
    ::ExitProcess(static_cast<UINT>(g_terminateStatus));
}

// A fault nobody handled (the engine's own guard handles its stack
// overflow first) ends the run here, before the system could start a
// debugger registered for such faults (Wine starts winedbg and waits).
LONG WINAPI EndOnFault(EXCEPTION_POINTERS*) { EndAtOnce(); }

// abort() would end with the runtime's status 3, which a caller may read as
// one of ours.
void EndOnAbort(int) { EndAtOnce(); }

using SetAbortBehavior = unsigned int(__cdecl*)(unsigned int flags, unsigned int mask);

// msvcrt.dll, which this build links, need not export _set_abort_behavior;
// it is asked for at run time, and left alone where it is missing.
void QuietAbort() {
    for (const wchar_t* runtime : {L"ucrtbase.dll", L"msvcrt.dll"}) {
        const HMODULE module = ::GetModuleHandleW(runtime);
        if (!module) continue;
        const auto set = reinterpret_cast<SetAbortBehavior>(
            reinterpret_cast<void*>(::GetProcAddress(module, "_set_abort_behavior")));
        if (set) set(0, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
    }
}

}  // namespace

void RunUnattended(int status, const char* line) {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // A GUI program's runtime shows its messages (abort's among them) in a box.
    _set_error_mode(_OUT_TO_STDERR);
    QuietAbort();
    g_terminateStatus = status;
    g_terminateLine = line ? line : "";
    std::set_terminate(EndAtOnce);
    ::SetUnhandledExceptionFilter(EndOnFault);
    std::signal(SIGABRT, EndOnAbort);
}

}  // namespace fw
