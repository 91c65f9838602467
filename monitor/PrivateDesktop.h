// A window station and desktop of one job's own, for a conversion nobody
// sees: only the printing user's logon session (and LocalSystem) may use
// them, so the converting process shares no window, clipboard or hook with
// any other user's. They go when the last process on them has ended.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orvmon {

class PrivateDesktop {
public:
    PrivateDesktop() = default;
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    // Creates them for the logon SID `sid`; the name is made unique with
    // the job id and a counter. False with the last error set.
    bool Create(const std::vector<BYTE>& sid, DWORD jobId);
    // "station\Default", for STARTUPINFO.lpDesktop.
    const std::wstring& Name() const { return name_; }
    // Keeps both open until `process` ends (a waiting thread closes them
    // then): a process that starts on a window station nobody holds open
    // could find it gone. Takes `process` over.
    void KeepUntilExit(HANDLE process);

private:
    HWINSTA station_ = nullptr;
    HDESK desktop_ = nullptr;
    std::wstring name_;
};

}  // namespace orvmon
