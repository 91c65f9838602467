// The test in the engine's place: calls the display callbacks of the host's
// table on the test's thread, as the engine would on its own, against a GUI
// thread started for the test.
#pragma once

#include "display/DisplayCallbacks.h"
#include "display/ImageWindow.h"

#include <windows.h>

#include <functional>

namespace display_testing {

// Polls `condition` every 10 ms until it holds or `timeoutMs` has passed.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 5000);

class DisplayHost {
public:
    DisplayHost();   // a fresh engine-host run with its GUI thread
    ~DisplayHost();  // closes a device still open, stops the GUI thread
    DisplayHost(const DisplayHost&) = delete;
    DisplayHost& operator=(const DisplayHost&) = delete;

    void Open();
    // presize then size, as the engine announces a new raster.
    void Resize(int width, int height, int raster, unsigned format, unsigned char* image);
    void Page();
    void Sync();
    void Update();
    void Separation(int component, const char* name, unsigned short c, unsigned short m,
                    unsigned short y, unsigned short k);
    void Close();  // preclose then close

    const DisplayCallbackTable& Table() const { return *table_; }
    // The record of the open device; null when none.
    ImageWindow* Record() const;
    // The record's window once it exists, else null (after waiting).
    HWND WaitForWindow();
    void* Handle() { return &handle_; }
    void* Device() { return &device_; }

private:
    DisplayCallbackTable* table_;
    int handle_ = 0;
    int device_ = 0;
    bool open_ = false;
};

// Text stored under the image window's placement value, or removes it.
void StorePlacement(const char* text);

}  // namespace display_testing
