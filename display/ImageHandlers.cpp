/*
 * Carries out, on the GUI thread, each image message that the display callbacks post.
 * HandleImageWindowMessage calls one helper per message kind, and each helper works on the
 * ImageWindow record passed as data. Opening registers the class, creates a minimized window from
 * the stored placement and title, and adds the Copy, Gray and separation items to its system menu.
 * Sync and page repaint at once through RepaintNow, which times the paint. Update only marks the
 * record pending and starts one refresh timer, and a later sync stops it.
 */
#include "display/ImageHandlers.h"

#include "display/ImageMessages.h"
#include "display/ImagePlacement.h"
#include "display/ImageView.h"
#include "display/ImageWindowProc.h"
#include "display/RasterFormat.h"

#include <cstdlib>
#include <cstring>
#include <string>

const char kImageWindowClass[] = "Ghostscript Image";

namespace {

// These are system-menu command ids. Separation slot j uses kFirstSeparationItem + j, so slot 0
// gets id 3, slot 1 gets 4, and so on after Copy and Gray.
constexpr UINT kCopyItem = 1;
constexpr UINT kGrayItem = 2;
constexpr UINT kFirstSeparationItem = 3;
// Also stored in timerId, where a nonzero value means a timer has been started and not yet stopped
// by SyncImage.
constexpr UINT kRefreshTimer = 1;
constexpr int kPlacementBufferSize = 256;

// A second registration fails harmlessly; repeating it keeps the class
// available whichever thread or run opens the first window.
void RegisterImageWindowClass() {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ImageWindowProc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kImageWindowClass;
    ::RegisterClassA(&windowClass);
}

// The kUnsetPosition defaults set by OpenImageWindow stay unless the stored "Image" value reads
// fully and parses as four integers. A value too long for the buffer (ReadPlacementValue returns
// -1) is ignored just like a missing one.
void ReadPlacement(ImageWindow& image) {
    char text[kPlacementBufferSize] = {};
    int size = kPlacementBufferSize;
    if (ReadPlacementValue("Image", text, &size) != 0) return;
    int x, y, width, height;
    if (ParsePlacement(text, x, y, width, height)) {
        image.x = x, image.y = y, image.width = width, image.height = height;
    }
}

// The mutex handle is copied out before the free, because the record's memory cannot be read
// afterwards. It is closed last, after the window and the GDI objects are gone.
void CloseImage(ImageWindow* image) {
    if (image->window && ::IsWindow(image->window)) ::DestroyWindow(image->window);
    image->window = nullptr;
    if (image->raster.palette) ::DeleteObject(image->raster.palette);
    if (image->backgroundBrush) ::DeleteObject(image->backgroundBrush);
    HANDLE mutex = image->mutex;
    std::free(image);
    if (mutex && mutex != INVALID_HANDLE_VALUE) ::CloseHandle(mutex);
}

// Re-sends WM_SIZE with the current client size so the window procedure's size handling runs again
// for the new raster. A missing or minimized window gets only the menu refresh.
void ResizeImage(ImageWindow& image) {
    RefreshSeparationMenu(image);
    if (!image.window || ::IsIconic(image.window)) return;
    RECT client = {};
    ::GetClientRect(image.window, &client);
    ::SendMessageA(image.window, WM_SIZE, ::IsZoomed(image.window) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                   MAKELPARAM(client.right, client.bottom));
}

// Clearing timerId here lets the next update start a fresh timer, since StartRefreshTimer returns
// early while timerId is set.
void SyncImage(ImageWindow& image) {
    if (image.timerId) {
        if (image.window) ::KillTimer(image.window, kRefreshTimer);
        image.timerId = 0;
    }
    image.syncPending = 0;
    RepaintNow(image);
    RefreshSeparationMenu(image);
    image.updatePending = 0;
}

void ShowPage(ImageWindow& image) {
    // A window the user closed comes back for the new page, restored like
    // any other, rather than minimized as a first window opens.
    if (!image.window || !::IsWindow(image.window)) OpenImageWindow(image);
    if (image.window && ::IsIconic(image.window)) ::ShowWindow(image.window, SW_SHOWNORMAL);
    if (image.window) ::BringWindowToTop(image.window);
    SyncImage(image);
}

// A raster with zero width or height is never scheduled. While a timer runs, further updates only
// set updatePending. Without a window, the id is recorded but no timer is set, so no timer starts
// until SyncImage clears timerId.
void StartRefreshTimer(ImageWindow& image) {
    if (image.raster.header.biWidth == 0 || image.raster.header.biHeight == 0) return;
    image.updatePending = 1;
    if (image.timerId) return;
    image.timerId = kRefreshTimer;
    image.tickCount = 0;
    if (image.window) ::SetTimer(image.window, kRefreshTimer, static_cast<UINT>(image.tick), nullptr);
}

bool IsSeparationFormat(unsigned format) {
    const unsigned colours = format & kColourMask;
    return colours == kColourCmyk || colours == kColourSeparation;
}

}  // namespace

// A null record is ignored, and unknown message ids do nothing. Only the open message registers
// the window class.
void HandleImageWindowMessage(UINT message, void* data) {
    auto* image = static_cast<ImageWindow*>(data);
    if (!image) return;
    switch (message) {
    case kMsgImageOpen:
        RegisterImageWindowClass();
        OpenImageWindow(*image);
        break;
    case kMsgImageClose: CloseImage(image); break;
    case kMsgImageSize: ResizeImage(*image); break;
    case kMsgImageSync: SyncImage(*image); break;
    case kMsgImagePage: ShowPage(*image); break;
    case kMsgImageUpdate: StartRefreshTimer(*image); break;
    default: break;
    }
}

// Every open resets the scroll and client state and the placement before reading the stored
// placement, so a reopened window keeps no stale values. The record's address goes to the window
// procedure as creation data.
void OpenImageWindow(ImageWindow& image) {
    if (image.backgroundBrush) ::DeleteObject(image.backgroundBrush);
    image.backgroundBrush = ::CreateSolidBrush(RGB(192, 192, 192));
    image.clientWidth = image.clientHeight = 0;
    image.verticalPosition = image.verticalMaximum = 0;
    image.horizontalPosition = image.horizontalMaximum = 0;
    image.x = image.y = image.width = image.height = kUnsetPosition;
    ReadPlacement(image);
    const std::string title = ReadImageTitle();
    image.window = ::CreateWindowExA(0, kImageWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW,
                                     image.x, image.y, image.width, image.height, nullptr, nullptr,
                                     ::GetModuleHandleA(nullptr), &image);
    if (!image.window) return;
    ::ShowWindow(image.window, SW_SHOWMINNOACTIVE);
    // The second separator marks where RefreshSeparationMenu appends the separation items.
    HMENU menu = ::GetSystemMenu(image.window, FALSE);
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, kCopyItem, "Copy to Clip&board");
    ::AppendMenuA(menu, MF_STRING, kGrayItem, "Show as Gray");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // A new window has a new menu: no separation item is in it yet.
    for (SeparationSlot& slot : image.raster.separations) slot.menu = 0;
    RefreshSeparationMenu(image);
}

// InvalidateRect without erasing, followed by UpdateWindow, paints synchronously, so the time
// around them is the paint time. Example: with tick 100 ms and a 250 ms paint, n = 250*10/100 + 1
// = 26, and an interval of 5 grows to 26.
void RepaintNow(ImageWindow& image) {
    if (!image.window || !::IsWindow(image.window)) OpenImageWindow(image);
    if (image.window && !::IsIconic(image.window)) {
        SYSTEMTIME before, after;
        ::GetSystemTime(&before);
        ::InvalidateRect(image.window, nullptr, FALSE);
        ::UpdateWindow(image.window);
        ::GetSystemTime(&after);
        // GetSystemTime supplies only seconds and milliseconds here, and ElapsedMs allows for a
        // minute boundary between the two readings.
        const int elapsed =
            ElapsedMs(before.wSecond, before.wMilliseconds, after.wSecond, after.wMilliseconds);
        image.refreshInterval = AdaptRefreshInterval(image.refreshInterval, elapsed, image.tick);
    }
    image.tickCount = 0;
}

void EnableGrayItem(const ImageWindow& image) {
    HMENU menu = ::GetSystemMenu(image.window, FALSE);
    const bool enable = CountVisibleSeparations(image.raster) <= 1;
    ::EnableMenuItem(menu, kGrayItem, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

// For non-separation formats, every separation item is removed and Gray is grayed out. For CMYK or
// separation formats, the items are brought in line with the slot names.
void RefreshSeparationMenu(ImageWindow& image) {
    if (!image.window) return;
    HMENU menu = ::GetSystemMenu(image.window, FALSE);
    if (!menu) return;
    SeparationSlot* slots = image.raster.separations;
    if (!IsSeparationFormat(image.raster.format)) {
        for (int j = 0; j < kSeparationCount; ++j) {
            if (!slots[j].menu) continue;
            ::RemoveMenu(menu, kFirstSeparationItem + j, MF_BYCOMMAND);
            slots[j].menu = 0;
        }
        ::EnableMenuItem(menu, kGrayItem, MF_BYCOMMAND | MF_GRAYED);
        return;
    }
    for (int j = 0; j < kSeparationCount; ++j) {
        const UINT id = kFirstSeparationItem + j;
        // An item whose text no longer matches its slot's name is removed and appended again
        // below. That moves it to the end of the menu, checked.
        if (slots[j].menu) {
            char text[kSeparationNameSize] = {};  // longer item texts are cut to 63
            ::GetMenuStringA(menu, id, text, kSeparationNameSize, MF_BYCOMMAND);
            if (std::strcmp(text, slots[j].name) != 0) {
                ::RemoveMenu(menu, id, MF_BYCOMMAND);
                slots[j].menu = 0;
            }
        }
        // Slots with an empty name get no item. slots[j].menu records whether the item is present,
        // keeping each id tied to its slot index.
        if (slots[j].name[0] && !slots[j].menu) {
            ::AppendMenuA(menu, MF_STRING | MF_CHECKED, id, slots[j].name);
            slots[j].menu = 1;
        }
    }
    EnableGrayItem(image);
}
