#include "display/ImageWindow.h"

#include <atomic>

namespace {
std::atomic<DWORD> g_waitLimitMs{120000};
}  // namespace

void SetImageWaitLimit(DWORD milliseconds) { g_waitLimitMs = milliseconds; }

bool LockImage(ImageWindow& image) {
    // Waiting on the invalid-handle value would wait on the process itself.
    if (!image.mutex || image.mutex == INVALID_HANDLE_VALUE) return false;
    const DWORD result = ::WaitForSingleObject(image.mutex, g_waitLimitMs);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void UnlockImage(ImageWindow& image) {
    if (image.mutex && image.mutex != INVALID_HANDLE_VALUE) ::ReleaseMutex(image.mutex);
}
