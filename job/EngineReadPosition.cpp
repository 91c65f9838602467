#include "job/EngineReadPosition.h"

#include <io.h>

namespace {

// The runtime hands out the lowest free descriptor, and the engine opens the
// job among its first files; descriptors past the runtime's first block of
// 32 are not looked at, since asking for one it never allocated is an
// invalid-parameter error on some runtimes.
constexpr int kFirstFd = 3;
constexpr int kLastFd = 31;

}  // namespace

CEngineReadPosition::CEngineReadPosition(const std::string& jobPath)
    : m_ownHandle(::CreateFileA(jobPath.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
    if (!m_ownHandle || !::GetFileInformationByHandle(m_ownHandle.Get(), &m_identity)) {
        m_ownHandle.Reset();
        return;
    }
    m_jobBytes = (static_cast<unsigned long long>(m_identity.nFileSizeHigh) << 32) |
                 m_identity.nFileSizeLow;
}

bool CEngineReadPosition::IsTheJob(HANDLE handle) const {
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
    if (::GetFileType(handle) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info)) return false;
    return info.dwVolumeSerialNumber == m_identity.dwVolumeSerialNumber &&
           info.nFileIndexHigh == m_identity.nFileIndexHigh &&
           info.nFileIndexLow == m_identity.nFileIndexLow;
}

bool CEngineReadPosition::FindEngineDescriptor() {
    for (int fd = kFirstFd; fd <= kLastFd; ++fd) {
        HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
        if (IsTheJob(handle)) {
            m_engineFd = fd;
            m_engineHandle = handle;
            return true;
        }
    }
    m_engineFd = -1;
    return false;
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
    if (!IsOpen() || m_ownPosition >= limit) return 0;
    const unsigned long long left = limit - m_ownPosition;
    const DWORD wanted = static_cast<DWORD>(left < size ? left : size);
    DWORD read = 0;
    if (!::ReadFile(m_ownHandle.Get(), buffer, wanted, &read, nullptr)) return 0;
    m_ownPosition += read;
    return read;
}
