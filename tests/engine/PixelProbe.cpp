/*
 * Reads pixels back for the tests. Canvas owns a 32-bit DIB section selected into its own memory
 * context. Drawing code paints into Dc(), or CopyClient blits a window's client area in, and Pixel
 * then reads the section's memory directly. SaveBmp writes that memory as a 24-bit bottom-up file,
 * and PackedDibPixel decodes a packed bitmap through its colour table.
 */
#include "PixelProbe.h"

#include <fstream>

namespace pixel_probe {

using raster_cases::Rgb;

Canvas::Canvas(int width, int height, Rgb fill) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, so row y starts at byte 4 * y * width_, as
    // Pixel and SaveBmp assume.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    dc_ = ::CreateCompatibleDC(nullptr);
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<unsigned char*>(bits);
    old_ = ::SelectObject(dc_, bitmap_);
    // Only the three colour bytes of each pixel are set, blue first.
    for (int i = 0; i < width * height; ++i) {
        bits_[4 * i] = static_cast<unsigned char>(fill.blue);
        bits_[4 * i + 1] = static_cast<unsigned char>(fill.green);
        bits_[4 * i + 2] = static_cast<unsigned char>(fill.red);
    }
}

// The old bitmap is selected back first, as a bitmap still selected into a context is not deleted.
Canvas::~Canvas() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
}

Rgb Canvas::Pixel(int x, int y) const {
    ::GdiFlush();
    const unsigned char* p = bits_ + 4 * (static_cast<size_t>(y) * width_ + x);
    return {p[2], p[1], p[0]};
}

bool Canvas::CopyClient(HWND window) {
    HDC screen = ::GetDC(window);
    if (!screen) return false;
    BOOL copied = ::BitBlt(dc_, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
    ::ReleaseDC(window, screen);
    ::GdiFlush();
    return copied != FALSE;
}

bool Canvas::SaveBmp(const std::string& path) const {
    ::GdiFlush();
    // Rows pad to four bytes: width 10 gives 30 bytes, rounded up to 32.
    const int rowSize = (width_ * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width_;
    header.biHeight = height_;
    header.biPlanes = 1;
    header.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(rowSize) * height_;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    std::string row(static_cast<size_t>(rowSize), '\0');
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            const unsigned char* p = bits_ + 4 * (static_cast<size_t>(y) * width_ + x);
            row[3 * x] = static_cast<char>(p[0]);
            row[3 * x + 1] = static_cast<char>(p[1]);
            row[3 * x + 2] = static_cast<char>(p[2]);
        }
        out.write(row.data(), rowSize);
    }
    return static_cast<bool>(out);
}

Rgb PackedDibPixel(const unsigned char* dib, int x, int r) {
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    const unsigned char* table = dib + header->biSize;
    const unsigned char* rows = table + 4 * header->biClrUsed;
    const int bits = header->biBitCount;
    const int rowSize = ((bits * header->biWidth + 31) >> 3) & ~3;
    const unsigned char* row = rows + static_cast<size_t>(header->biHeight - 1 - r) * rowSize;
    if (bits >= 24) {
        const unsigned char* p = row + x * (bits / 8);
        return {p[2], p[1], p[0]};
    }
    const int bit = x * bits;
    // The leftmost pixel sits in the high bits: at 4 bits, x = 3 gives bit 12, byte 1 and shift 0,
    // so the low nibble.
    const int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
    const unsigned char* entry = table + 4 * index;
    return {entry[2], entry[1], entry[0]};
}

}  // namespace pixel_probe
