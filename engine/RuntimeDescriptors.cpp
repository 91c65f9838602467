#include "engine/RuntimeDescriptors.h"

#include <windows.h>

#include <io.h>

CRuntimeDescriptors::CRuntimeDescriptors() : m_before(OpenNow()) {}

std::bitset<CRuntimeDescriptors::kCount> CRuntimeDescriptors::OpenNow() {
    std::bitset<kCount> open;
    for (int fd = kFirst; fd < kCount; ++fd) {
        const intptr_t handle = _get_osfhandle(fd);
        open[fd] = handle != -1 && handle != -2;
    }
    return open;
}

int CRuntimeDescriptors::CloseOpenedSince() const {
    const std::bitset<kCount> opened = OpenNow() & ~m_before;
    int closed = 0;
    for (int fd = kFirst; fd < kCount; ++fd) {
        if (opened[fd] && _close(fd) == 0) ++closed;
    }
    return closed;
}
