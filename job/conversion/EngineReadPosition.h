// Where the engine is in the job file it reads. The engine opens its input
// with the C runtime's fopen, and shares that runtime (msvcrt.dll) with the
// application, so its file descriptor can be found by the file's identity
// and asked for its position without disturbing its reads.
#pragma once

#include "framework/Handles.h"

#include <windows.h>

#include <string>

class CEngineReadPosition {
public:
    // Watches `jobPath`; opened here for reading (shared), so its identity
    // and size are known and its pages can be counted (ReadNext).
    explicit CEngineReadPosition(const std::string& jobPath);

    bool IsOpen() const { return m_ownHandle.IsValid(); }
    unsigned long long JobBytes() const { return m_jobBytes; }

    // The engine's read position in the job, found again when its
    // descriptor changed; false while the engine has the file not open.
    bool EnginePosition(unsigned long long& position);

    // Reads the next piece of the job through this object's own handle, up
    // to `limit` bytes from the start; returns the count, 0 at the limit.
    size_t ReadNext(char* buffer, size_t size, unsigned long long limit);

private:
    bool FindEngineDescriptor();

    fw::FileHandle m_ownHandle;
    BY_HANDLE_FILE_INFORMATION m_identity = {};
    unsigned long long m_jobBytes = 0;
    unsigned long long m_ownPosition = 0;
    int m_engineFd = -1;
    HANDLE m_engineHandle = INVALID_HANDLE_VALUE;  // the runtime's, not ours to close
};
