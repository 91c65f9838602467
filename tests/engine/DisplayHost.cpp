/*
 * Each method forwards to one callback of the table from GetDisplayCallbackTable, passing the
 * addresses of handle_ and device_ as handle and device, so Record can find the same image later
 * with FindImage. The constructor begins an engine-host run and starts the GUI thread. The open_
 * flag makes the destructor close a device still open. StorePlacement writes or removes a registry
 * value.
 */
#include "DisplayHost.h"

#include "engine/EngineHostState.h"
#include "display/GuiThread.h"
#include "display/ImageList.h"

namespace display_testing {

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    // Checks every 10 ms, so the default 5000 ms allows up to 500 checks before the last one.
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
        if (condition()) return true;
        ::Sleep(10);
    }
    // One more check after the timeout counts a condition that became true during the final sleep.
    return condition();
}

DisplayHost::DisplayHost() : table_(GetDisplayCallbackTable()) {
    BeginEngineHostRun();
    StartGuiThread();
}

DisplayHost::~DisplayHost() {
    // The device is closed while the GUI thread still runs, before StopGuiThread.
    if (open_) Close();
    StopGuiThread();
}

void DisplayHost::Open() {
    table_->display_open(Handle(), Device());
    open_ = true;
}

void DisplayHost::Resize(int width, int height, int raster, unsigned format, unsigned char* image) {
    table_->display_presize(Handle(), Device(), width, height, raster, format);
    table_->display_size(Handle(), Device(), width, height, raster, format, image);
}

void DisplayHost::Page() { table_->display_page(Handle(), Device(), 1, 0); }
void DisplayHost::Sync() { table_->display_sync(Handle(), Device()); }
void DisplayHost::Update() { table_->display_update(Handle(), Device(), 0, 0, 1, 1); }

void DisplayHost::Separation(int component, const char* name, unsigned short c, unsigned short m,
                             unsigned short y, unsigned short k) {
    table_->display_separation(Handle(), Device(), component, name, c, m, y, k);
}

void DisplayHost::Close() {
    table_->display_preclose(Handle(), Device());
    table_->display_close(Handle(), Device());
    open_ = false;
}

ImageWindow* DisplayHost::Record() const {
    // FindImage takes non-const pointers, so the const_cast lets this const method pass the same
    // addresses the callbacks received.
    return FindImage(const_cast<int*>(&handle_), const_cast<int*>(&device_));
}

HWND DisplayHost::WaitForWindow() {
    ImageWindow* record = Record();
    if (!record) return nullptr;
    WaitFor([record] { return record->window != nullptr && ::IsWindow(record->window); });
    // After a timeout this may still be null.
    return record->window;
}

void StorePlacement(const char* text) {
    HKEY key = nullptr;
    // The key is created if absent; if that fails, nothing is stored or removed.
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Freeware ORV PDF Creator", 0, nullptr, 0,
                          KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    if (text) {
        ::RegSetValueExA(key, "Image", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>(lstrlenA(text) + 1));
    } else {
        ::RegDeleteValueA(key, "Image");
    }
    ::RegCloseKey(key);
}

}  // namespace display_testing
