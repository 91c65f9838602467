/*
 * Opens the job file through its own shared handle to learn its identity and size, then finds the
 * engine's C-runtime descriptor for the same file and reads that descriptor's position.
 * EnginePosition calls FindEngineDescriptor again whenever the runtime's handle for the remembered
 * descriptor has changed. ReadNext reads forward through the object's own handle, apart from the
 * engine's position, up to a caller's limit.
 */
#include "job/conversion/EngineReadPosition.h"

#include "engine/RuntimeDescriptors.h"
#include "framework/Text.h"

#include <io.h>

CEngineReadPosition::CEngineReadPosition(const std::string& jobPath)
    : m_ownHandle(::CreateFileW(fw::Widen(jobPath).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
    // This also covers a handle that opened but whose information could not be read, so IsOpen is
    // false and JobBytes stays 0.
    if (!m_ownHandle || !::GetFileInformationByHandle(m_ownHandle.Get(), &m_identity)) {
        m_ownHandle.Reset();
        return;
    }
    // For example, nFileSizeHigh 1 and nFileSizeLow 16 give 4294967312 bytes.
    m_jobBytes = (static_cast<unsigned long long>(m_identity.nFileSizeHigh) << 32) |
                 m_identity.nFileSizeLow;
}

bool CEngineReadPosition::FindEngineDescriptor() {
    // Cleared first, so a search that matches nothing returns false instead of a stale descriptor.
    m_engineFd = -1;
    ForEachRuntimeDiskFile([this](int fd, HANDLE handle) {
        if (!IsSameFile(handle, m_identity)) return true;
        m_engineFd = fd;
        m_engineHandle = handle;
        // The callback returns true to go on past other files and false once it has its match.
        return false;
    });
    return m_engineFd >= 0;
}

bool CEngineReadPosition::EnginePosition(unsigned long long& position) {
    if (!IsOpen()) return false;
    // A descriptor closed and given to another file no longer names the job.
    if (m_engineFd < 0 ||
        reinterpret_cast<HANDLE>(_get_osfhandle(m_engineFd)) != m_engineHandle) {
        if (!FindEngineDescriptor()) return false;
    }
    LARGE_INTEGER zero = {};
    LARGE_INTEGER current = {};
    // A move by zero reads the position and leaves the engine's reads alone.
    if (!::SetFilePointerEx(m_engineHandle, zero, &current, FILE_CURRENT)) return false;
    position = static_cast<unsigned long long>(current.QuadPart);
    return true;
}

size_t CEngineReadPosition::ReadNext(char* buffer, size_t size, unsigned long long limit) {
    // Returns 0 when the limit is already reached, and also when it lies below what has been read.
    if (!IsOpen() || m_ownPosition >= limit) return 0;
    const unsigned long long left = limit - m_ownPosition;
    // The smaller of what is left and the buffer: limit 1000, position 900 and size 4096 give 100.
    const DWORD wanted = static_cast<DWORD>(left < size ? left : size);
    DWORD read = 0;
    // A failed read also returns 0 and leaves m_ownPosition unchanged.
    if (!::ReadFile(m_ownHandle.Get(), buffer, wanted, &read, nullptr)) return 0;
    m_ownPosition += read;
    return read;
}
