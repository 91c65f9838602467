#include "display/DisplayCallbacks.h"

#include "engine/EngineHostState.h"
#include "display/GuiThread.h"
#include "display/ImageList.h"
#include "display/ImageMessages.h"
#include "display/RasterFormat.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTickMs = 100;

void Post(UINT message, ImageWindow* image) { PostImageMessage(message, image); }

int Open(void* handle, void* device) {
    auto* image = static_cast<ImageWindow*>(std::calloc(1, sizeof(ImageWindow)));
    if (!image) return 0;
    image->handle = handle;
    image->device = device;
    image->tick = kTickMs;
    image->refreshInterval = 1;
    image->mutex = INVALID_HANDLE_VALUE;
    LinkImage(image);
    HANDLE mutex = ::CreateMutexA(nullptr, FALSE, nullptr);
    if (mutex) image->mutex = mutex;
    Post(kMsgImageOpen, image);
    return 0;
}

// Once the engine is past preclose its raster may be freed at any moment, so
// the record forgets it under the mutex; painting and copying then find
// nothing to read. The mutex is given back at once: kept, it would stall a
// paint on the GUI thread until the close message came, which that very
// paint holds up.
int Preclose(void* handle, void* device) {
    ImageWindow* image = FindImage(handle, device);
    if (!image) return 0;
    const bool held = LockImage(*image);
    // On a time out the store is made all the same: an aligned pointer write,
    // and better than leaving the window a raster about to be freed.
    image->raster.image = nullptr;
    image->raster.accepted = 0;
    if (held) UnlockImage(*image);
    return 0;
}

int Presize(void* handle, void* device, int, int, int, unsigned) {
    ImageWindow* image = FindImage(handle, device);
    if (image) image->engineHoldsMutex = LockImage(*image) ? 1 : 0;
    return 0;
}

int Close(void* handle, void* device) {
    ImageWindow* image = FindImage(handle, device);
    if (!image) return 0;
    HWND foreground = GetEngineHostState().foregroundWindow;
    if (image->window && ::GetForegroundWindow() == image->window && foreground) {
        ::SetForegroundWindow(foreground);
    }
    UnlinkImage(image);
    Post(kMsgImageClose, image);
    return 0;
}

int Size(void* handle, void* device, int width, int height, int raster, unsigned format,
         unsigned char* pixels) {
    ImageWindow* image = FindImage(handle, device);
    if (!image) return 0;
    SetImageFormat(image->raster, raster, format, pixels, width, height);
    if (image->engineHoldsMutex) {
        image->engineHoldsMutex = 0;
        UnlockImage(*image);
    }
    Post(kMsgImageSize, image);
    return 0;
}

int Sync(void* handle, void* device) {
    ImageWindow* image = FindImage(handle, device);
    if (image && !image->syncPending) {
        image->syncPending = 1;
        Post(kMsgImageSync, image);
    }
    return 0;
}

int Page(void* handle, void* device, int, int) {
    if (ImageWindow* image = FindImage(handle, device)) Post(kMsgImagePage, image);
    return 0;
}

int Update(void* handle, void* device, int, int, int, int) {
    ImageWindow* image = FindImage(handle, device);
    if (image && !image->updatePending && !image->syncPending) {
        image->updatePending = 1;
        Post(kMsgImageUpdate, image);
    }
    return 0;
}

// Names longer than 63 characters are cut.
int Separation(void* handle, void* device, int component, const char* name, unsigned short c,
               unsigned short m, unsigned short y, unsigned short k) {
    ImageWindow* image = FindImage(handle, device);
    if (!image || component < 0 || component >= kSeparationCount) return 0;
    SeparationSlot& slot = image->raster.separations[component];
    slot.used = 1;
    std::strncpy(slot.name, name ? name : "", kSeparationNameSize - 1);
    slot.name[kSeparationNameSize - 1] = '\0';
    slot.cyan = c;
    slot.magenta = m;
    slot.yellow = y;
    slot.black = k;
    return 0;
}

// The table, then zeros that a reader past its end finds.
struct TableWithZeroTail {
    DisplayCallbackTable table;
    unsigned char zeroTail[kDisplayTableZeroTail];
};

TableWithZeroTail MakeTable() {
    TableWithZeroTail storage = {};
    DisplayCallbackTable& table = storage.table;
    table.size = static_cast<int>(sizeof table);
    table.versionMajor = 2;
    table.versionMinor = 0;
    table.display_open = Open;
    table.display_preclose = Preclose;
    table.display_close = Close;
    table.display_presize = Presize;
    table.display_size = Size;
    table.display_sync = Sync;
    table.display_page = Page;
    table.display_update = Update;
    table.display_separation = Separation;
    return storage;
}

}  // namespace

DisplayCallbackTable* GetDisplayCallbackTable() {
    static TableWithZeroTail storage = MakeTable();
    return &storage.table;
}
