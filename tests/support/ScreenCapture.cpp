/*
 * Copies pixels off the screen, then either writes them as a BMP file or hashes them. GrabRect
 * does the copying for both callers. It fills the info header that SaveScreenRect later writes
 * unchanged, and returns the raw rows, or nothing for an empty or inverted rectangle.
 * ClientRectOnScreen turns a window's client area into the screen coordinates that GrabRect reads
 * from.
 */
#include "ScreenCapture.h"

#include "framework/Text.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace screen_capture {

namespace {

// The rectangle's pixels as bottom-up 24-bit rows, 4-byte aligned.
std::vector<unsigned char> GrabRect(const RECT& rect, BITMAPINFOHEADER& header) {
    // Right and bottom are exclusive: {10,20,110,70} gives 100 by 50.
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    // A positive height makes the DIB bottom-up, so the first row in memory is the bottom screen
    // row.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // The header is already filled when an empty rectangle returns here with no pixels.
    if (width <= 0 || height <= 0) return {};
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, reinterpret_cast<BITMAPINFO*>(&header),
                                        DIB_RGB_COLORS, &bits, nullptr, 0);
    // The section must be selected into the memory DC for BitBlt to draw into it.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, and (15+3)&~3 makes
    // 16.
    const size_t rowSize = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    const auto* first = static_cast<const unsigned char*>(bits);
    // Copied out now because `bits` points into the bitmap that is deleted below.
    std::vector<unsigned char> pixels(first, first + rowSize * static_cast<size_t>(height));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

bool SaveScreenRect(const RECT& rect, const std::string& path) {
    BITMAPINFOHEADER header;
    const std::vector<unsigned char> pixels = GrabRect(rect, header);
    // An empty rectangle returns false without creating any file.
    if (pixels.empty()) return false;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly; a 24-bit image has no palette.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(std::filesystem::path(fw::Widen(path)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    // The stream state turns false if the open or any of the three writes failed.
    return static_cast<bool>(out);
}

RECT ClientRectOnScreen(HWND window) {
    RECT client = {};
    ::GetClientRect(window, &client);
    POINT origin = {0, 0};
    ::ClientToScreen(window, &origin);
    ::OffsetRect(&client, origin.x, origin.y);
    return client;
}

std::uint32_t ScreenRectChecksum(const RECT& rect) {
    BITMAPINFOHEADER header;
    std::uint32_t sum = 2166136261u;  // FNV-1a
    // The hash covers the whole padded buffer; an empty rectangle returns the starting value
    // unchanged.
    for (unsigned char byte : GrabRect(rect, header)) sum = (sum ^ byte) * 16777619u;
    return sum;
}

}  // namespace screen_capture
