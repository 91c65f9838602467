/*
 * Handles the messages of the image window, whose extra data at offset 0 holds a pointer to its
 * ImageWindow record; WM_CREATE stores it and WM_NCDESTROY clears it. HandleImageMessage hands
 * every other message to a helper taking that record. Sizing, scrolling and painting share the
 * record's scroll state (client sizes, positions, maxima); sizing and painting touch it only while
 * an ImageLock is held. Navigation keys are sent back to the same procedure as scroll messages,
 * and dropped file names are sent back as WM_CHAR, so they reach the engine the same way as typed
 * characters. ImageWindowProc wraps it all so that an exception ends in default handling.
 */
#include "display/ImageWindowProc.h"

#include "framework/Text.h"

#include "engine/EngineInputFeed.h"
#include "display/ImageConsole.h"
#include "display/ImageHandlers.h"
#include "display/ImagePalette.h"
#include "display/ImagePlacement.h"
#include "display/ImageView.h"
#include "display/ImageWindow.h"

#include <shellapi.h>

#include <algorithm>
#include <string>

namespace {

// System menu item ids. Ids 3 to 10 toggle separations[0] to separations[7].
constexpr UINT kCopyItem = 1;
constexpr UINT kGrayItem = 2;
constexpr UINT kFirstSeparationItem = 3;
constexpr UINT kLastSeparationItem = 10;
constexpr UINT kDropNameSize = 80;  // longer dropped names are cut to 79 characters

// Null once WM_NCDESTROY has reset the slot to 0.
ImageWindow* RecordOf(HWND window) {
    return reinterpret_cast<ImageWindow*>(::GetWindowLongPtrA(window, 0));
}

// Scroll range and position of one axis after the client size changed.
void FitAxis(HWND window, int bar, int imageSize, int clientSize, int& shown, int& position,
             int& maximum) {
    // Example: an image 1000 high in a 600-high client shows 600 with maximum 400, so a position
    // of 700 is pulled back to 400. An image smaller than the client gives maximum 0, so the
    // position becomes 0.
    shown = std::min(imageSize, clientSize);
    maximum = std::max(imageSize - shown, 0);
    position = std::min(position, maximum);
    ::SetScrollRange(window, bar, 0, maximum, FALSE);
    ::SetScrollPos(window, bar, position, TRUE);
}

void OnSize(ImageWindow& image, HWND window, WPARAM type, LPARAM lParam) {
    // A minimized window keeps its stored rectangle and scroll state.
    if (type == SIZE_MINIMIZED) return;
    // Only a window in its normal state updates the rectangle that WM_DESTROY saves as the
    // placement.
    if (type != SIZE_MAXIMIZED) {
        RECT rect;
        ::GetWindowRect(window, &rect);
        image.width = rect.right - rect.left;
        image.height = rect.bottom - rect.top;
        image.x = rect.left;
        image.y = rect.top;
    }
    // If the lock cannot be taken, the scroll bars keep their old ranges.
    ImageLock lock(image);
    if (!lock.Held()) return;
    const BITMAPINFOHEADER& header = image.raster.header;
    // HIWORD and LOWORD of lParam are the new client height and width.
    FitAxis(window, SB_VERT, header.biHeight, HIWORD(lParam), image.clientHeight,
            image.verticalPosition, image.verticalMaximum);
    FitAxis(window, SB_HORZ, header.biWidth, LOWORD(lParam), image.clientWidth,
            image.horizontalPosition, image.horizontalMaximum);
}

void OnPaint(ImageWindow& image, HWND window) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    {
        // The lock sits in an inner scope so that EndPaint runs whether or not the lock is held.
        // Without the lock the area is validated but left unpainted.
        ImageLock lock(image);
        if (lock.Held()) {
            ::SetMapMode(dc, MM_TEXT);
            ::SetBkMode(dc, OPAQUE);
            const RECT& area = paint.rcPaint;
            const int imageWidth = image.raster.header.biWidth;
            const int imageHeight = image.raster.header.biHeight;
            const int sourceX = image.horizontalPosition + area.left;
            const int sourceY = image.verticalPosition + area.top;
            // Example: image 800 wide, horizontal position 300, invalid area 0 to 600: sourceX is
            // 300 and width is min(600, 500) = 500.
            const int width = std::min<int>(area.right - area.left, imageWidth - sourceX);
            const int rows = std::min<int>(area.bottom - area.top, imageHeight - sourceY);
            DrawImage(image.raster, dc, area.left, area.top, width, rows, sourceX, sourceY);
            // Client and image coordinates may be compared here: when the image is narrower than
            // the client, FitAxis made the maximum, and so the position, 0.
            if (area.right > imageWidth) {
                RECT fill = {imageWidth, area.top, area.right, area.bottom};
                ::FillRect(dc, &fill, image.backgroundBrush);
            }
            if (area.bottom > imageHeight) {
                RECT fill = {area.left, imageHeight, area.right, area.bottom};
                ::FillRect(dc, &fill, image.backgroundBrush);
            }
        }
    }
    ::EndPaint(window, &paint);
}

void OnScroll(ImageWindow& image, HWND window, bool vertical, WPARAM wParam) {
    int& position = vertical ? image.verticalPosition : image.horizontalPosition;
    const int maximum = vertical ? image.verticalMaximum : image.horizontalMaximum;
    const int client = vertical ? image.clientHeight : image.clientWidth;
    const int request = LOWORD(wParam);
    int thumb = 0;
    // For thumb requests, the 16-bit position in the message and the track position (-1 when
    // GetScrollInfo fails) both go to ThumbPosition.
    if (request == kScrollThumbPosition || request == kScrollThumbTrack) {
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        const int trackPosition =
            ::GetScrollInfo(window, vertical ? SB_VERT : SB_HORZ, &info) ? info.nTrackPos : -1;
        thumb = ThumbPosition(HIWORD(wParam), trackPosition);
    }
    const int d = ScrollStep(vertical, request, thumb, position, maximum, client);
    // A zero step leaves the window as it is: no scroll and no repaint.
    if (d == 0) return;
    // The position is updated before ScrollWindow and UpdateWindow, so the strip uncovered by the
    // shift is painted by OnPaint at the new position.
    position += d;
    ::ScrollWindow(window, vertical ? 0 : -d, vertical ? -d : 0, nullptr, nullptr);
    ::SetScrollPos(window, vertical ? SB_VERT : SB_HORZ, position, TRUE);
    ::UpdateWindow(window);
}

void OnKeyDown(ImageWindow& image, HWND window, WPARAM key) {
    // In a preview Page Down at the foot of the page goes on to the next one.
    if (key == VK_NEXT && image.verticalPosition >= image.verticalMaximum &&
        FeedEngineInput("\n", 1)) {
        // If the feed does not take the newline, Page Down falls through to ordinary scrolling.
        return;
    }
    struct KeyScroll {
        WPARAM key;
        UINT message;
        int request;
    };
    // Left and Right page horizontally, Up and Down move one line. Sending the message to this
    // window routes it through OnScroll.
    static const KeyScroll kKeys[] = {
        {VK_PRIOR, WM_VSCROLL, kScrollPageUp},  {VK_NEXT, WM_VSCROLL, kScrollPageDown},
        {VK_END, WM_VSCROLL, kScrollBottom},    {VK_HOME, WM_VSCROLL, kScrollTop},
        {VK_LEFT, WM_HSCROLL, kScrollPageUp},   {VK_UP, WM_VSCROLL, kScrollLineUp},
        {VK_RIGHT, WM_HSCROLL, kScrollPageDown}, {VK_DOWN, WM_VSCROLL, kScrollLineDown},
    };
    // Keys not in the table are ignored.
    for (const KeyScroll& entry : kKeys) {
        if (entry.key == key) {
            ::SendMessageA(window, entry.message, static_cast<WPARAM>(entry.request), 0);
            return;
        }
    }
}

// FALSE skips erasing the background; OnPaint covers the whole area with image or background
// brush.
void Repaint(HWND window) {
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
}

void CopyToClipboard(ImageWindow& image, HWND window) {
    HGLOBAL block = nullptr;
    {
        ImageLock lock(image);
        // Nothing to copy is not a lack of memory: no message then.
        if (!lock.Held() || !image.raster.accepted || !image.raster.image) return;
        // A null block is taken to mean no memory, which leads to the message below.
        block = MakeClipboardDib(image.raster);
        // Once SetClipboardData succeeds the clipboard owns the block. If the clipboard cannot be
        // opened, the block is freed here instead.
        if (block && ::OpenClipboard(window)) {
            ::EmptyClipboard();
            ::SetClipboardData(CF_DIB, block);
            if (HPALETTE palette = CreateImagePalette(image.raster)) {
                ::SetClipboardData(CF_PALETTE, palette);
            }
            ::CloseClipboard();
        } else if (block) {
            ::GlobalFree(block);
        }
    }
    // The message box runs a modal loop in which the record may be closed:
    // nothing after it touches the record.
    if (!block) {
        ::MessageBoxA(window, "Not enough memory to Copy to Clipboard", "Ghostscript Image",
                      MB_ICONWARNING);
    }
}

// Show as Gray and the separation items.
void OnSysCommand(ImageWindow& image, HWND window, UINT id) {
    HMENU menu = ::GetSystemMenu(window, FALSE);
    if (id == kGrayItem) {
        // MixCmyk and ConvertSeparations read this flag only when exactly one plate is visible.
        image.raster.grayFlag = !image.raster.grayFlag;
        ::CheckMenuItem(menu, kGrayItem,
                        MF_BYCOMMAND | (image.raster.grayFlag ? MF_CHECKED : MF_UNCHECKED));
        Repaint(window);
    } else if (id >= kFirstSeparationItem && id <= kLastSeparationItem) {
        // Example: id 5 toggles separations[2].
        SeparationSlot& slot = image.raster.separations[id - kFirstSeparationItem];
        slot.visible = !slot.visible;
        ::CheckMenuItem(menu, id, MF_BYCOMMAND | (slot.visible ? MF_CHECKED : MF_UNCHECKED));
        EnableGrayItem(image);
        Repaint(window);
    }
}

void OnDropFiles(HWND window, HDROP drop) {
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    // Each character goes to this window as WM_CHAR with a repeat count of 1, so it reaches
    // TypeIntoEngine like a typed key.
    for (UINT i = 0; i < count; ++i) {
        wchar_t name[kDropNameSize] = {};
        ::DragQueryFileW(drop, i, name, kDropNameSize);
        // The engine takes file names in UTF-8, whatever the code page.
        for (char ch : DroppedFileCommand(fw::Narrow(name).c_str())) {
            ::SendMessageA(window, WM_CHAR, static_cast<unsigned char>(ch), 1);
        }
    }
    ::DragFinish(drop);
}

LRESULT HandleImageMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        ::DragAcceptFiles(window, TRUE);
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    ImageWindow* image = RecordOf(window);
    // Messages that arrive before WM_CREATE or after WM_NCDESTROY get only default handling.
    if (!image) return ::DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        // Saves the last normal-state rectangle kept by OnSize and WM_MOVE.
        WritePlacementValue(
            FormatPlacement(image->x, image->y, image->width, image->height).c_str(), "Image");
        ::DragAcceptFiles(window, FALSE);
        break;
    case WM_NCDESTROY:
        // The record outlives a window the user closed; it must not keep the
        // handle, which the system may give to another window.
        if (image->window == window) image->window = nullptr;
        ::SetWindowLongPtrA(window, 0, 0);
        break;
    case WM_CLOSE:
        // Closing the window of a preview ends the preview.
        CancelEngineInput();
        break;
    case WM_MOVE:
        if (!::IsIconic(window) && !::IsZoomed(window)) {
            RECT rect;
            ::GetWindowRect(window, &rect);
            image->x = rect.left;
            image->y = rect.top;
        }
        break;
    case WM_SIZE:
        OnSize(*image, window, wParam, lParam);
        return 0;
    case WM_PAINT:
        OnPaint(*image, window);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(*image, window, wParam);
        return 0;
    case WM_CHAR:
        TypeIntoEngine(static_cast<char>(wParam), lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The Copy item returns here. Other commands, including the toggled items, break, so
        // DefWindowProc still sees them.
        if (LOWORD(wParam) == kCopyItem) {
            CopyToClipboard(*image, window);
            return 0;
        }
        OnSysCommand(*image, window, LOWORD(wParam));
        break;
    case WM_TIMER:
        if (++image->tickCount >= image->refreshInterval) RepaintNow(*image);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        OnScroll(*image, window, message == WM_VSCROLL, wParam);
        return 0;
    case WM_DROPFILES:
        // OnDropFiles releases the drop handle with DragFinish.
        OnDropFiles(window, reinterpret_cast<HDROP>(wParam));
        break;
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// An exception must not unwind through the system's message dispatch. The
// message then gets the default handling, and no message box: the window
// belongs to the engine's GUI thread, and a box raised from a paint would
// be painted over by the next one.
LRESULT CALLBACK ImageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return HandleImageMessage(window, message, wParam, lParam);
    } catch (...) {
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}
