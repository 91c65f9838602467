#include "monitor/PrivateDesktop.h"

#include "monitor/AccessText.h"
#include "monitor/UserToken.h"

#include <sddl.h>

#include <atomic>
#include <mutex>
#include <new>

namespace orvmon {
namespace {

// A process has one window station at a time and a desktop can only be made
// in the current one, so making one is done for the whole spooler process:
// one job at a time.
std::mutex g_stationLock;

struct Holder {
    HANDLE process;
    HWINSTA station;
    HDESK desktop;
    HMODULE self;
};

DWORD WINAPI CloseAfterExit(void* parameter) {
    auto* holder = static_cast<Holder*>(parameter);
    ::WaitForSingleObject(holder->process, INFINITE);
    ::CloseHandle(holder->process);
    if (holder->desktop) ::CloseDesktop(holder->desktop);
    if (holder->station) ::CloseWindowStation(holder->station);
    const HMODULE self = holder->self;
    delete holder;
    // The thread's reference keeps this code loaded until it has returned.
    ::FreeLibraryAndExitThread(self, 0);
    return 0;
}

class SecurityDescriptor {
public:
    explicit SecurityDescriptor(const std::wstring& sddl) {
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &value_, nullptr);
    }
    ~SecurityDescriptor() {
        if (value_) ::LocalFree(value_);
    }
    SecurityDescriptor(const SecurityDescriptor&) = delete;
    SecurityDescriptor& operator=(const SecurityDescriptor&) = delete;
    PSECURITY_DESCRIPTOR Get() const { return value_; }

private:
    PSECURITY_DESCRIPTOR value_ = nullptr;
};

}  // namespace

PrivateDesktop::~PrivateDesktop() {
    if (desktop_) ::CloseDesktop(desktop_);
    if (station_) ::CloseWindowStation(station_);
}

bool PrivateDesktop::Create(const std::vector<BYTE>& sid, DWORD jobId) {
    const std::wstring sidText = SidText(sid);
    if (sidText.empty()) {
        ::SetLastError(ERROR_INVALID_SID);
        return false;
    }
    SecurityDescriptor descriptor(PrivateObjectSddl(sidText));
    if (!descriptor.Get()) return false;
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor.Get(), FALSE};

    static std::atomic<unsigned long> counter{0};
    const std::wstring station = L"orvpdf-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(jobId) + L"-" + std::to_wstring(++counter);
    std::lock_guard<std::mutex> lock(g_stationLock);
    station_ = ::CreateWindowStationW(station.c_str(), CWF_CREATE_ONLY, GENERIC_ALL, &attributes);
    if (!station_) return false;
    const HWINSTA previous = ::GetProcessWindowStation();
    if (!::SetProcessWindowStation(station_)) return false;
    desktop_ = ::CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, &attributes);
    const DWORD error = ::GetLastError();
    if (!::SetProcessWindowStation(previous) || !desktop_) {
        ::SetLastError(desktop_ ? ::GetLastError() : error);
        return false;
    }
    name_ = station + L"\\Default";
    return true;
}

void PrivateDesktop::KeepUntilExit(HANDLE process) {
    HMODULE self = nullptr;
    auto* holder = new (std::nothrow) Holder{process, station_, desktop_, nullptr};
    if (!holder) {
        // No memory: they stay open for the spooler's life rather than
        // vanish under the running process.
        ::CloseHandle(process);
        station_ = nullptr;
        desktop_ = nullptr;
        return;
    }
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                             reinterpret_cast<LPCWSTR>(&CloseAfterExit), &self)) {
        holder->self = self;
        const HANDLE thread = ::CreateThread(nullptr, 64 * 1024, CloseAfterExit, holder,
                                             STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (thread) {
            ::CloseHandle(thread);
            station_ = nullptr;
            desktop_ = nullptr;
            return;
        }
        ::FreeLibrary(self);
    }
    // No thread to wait with: the process has been started on them already,
    // so they stay open for the spooler's life rather than vanish under it.
    delete holder;
    ::CloseHandle(process);
    station_ = nullptr;
    desktop_ = nullptr;
}

}  // namespace orvmon
