// One open display image: what the engine told us about it, the window that
// shows it, and the refresh and scroll state of that window.
#pragma once

#include "display/DisplayFormat.h"

#include <windows.h>

constexpr int kUnsetPosition = static_cast<int>(0x80000000);  // CW_USEDEFAULT

struct ImageWindow {
    void* handle;  // the engine's caller handle
    void* device;
    HWND window;
    HBRUSH backgroundBrush;
    ImageRaster raster;
    unsigned timerId;
    int tick;  // timer period, ms
    int tickCount;
    int refreshInterval;  // ticks between repaints
    int updatePending;
    int syncPending;
    int clientWidth, clientHeight;  // the part of the image the client area shows
    int verticalPosition, verticalMaximum;
    int horizontalPosition, horizontalMaximum;
    HANDLE mutex;
    // The engine thread holds the mutex from a wait in presize until size
    // releases it; only then may size release it.
    int engineHoldsMutex;
    ImageWindow* next;
    int x, y, width, height;  // last normal window rectangle, screen coordinates
};

// The limit of a wait for a record's mutex: two minutes, unless a test
// shortens it to see what a time out does.
void SetImageWaitLimit(DWORD milliseconds);

// Waits for the record's mutex up to the limit. False on a time
// out (or a broken mutex): the caller must then leave the raster alone.
bool LockImage(ImageWindow& image);
void UnlockImage(ImageWindow& image);

// Holds the record's mutex for a scope when it can be had.
class ImageLock {
public:
    explicit ImageLock(ImageWindow& image) : image_(image), held_(LockImage(image)) {}
    ~ImageLock() {
        if (held_) UnlockImage(image_);
    }
    ImageLock(const ImageLock&) = delete;
    ImageLock& operator=(const ImageLock&) = delete;
    bool Held() const { return held_; }

private:
    ImageWindow& image_;
    bool held_;
};
