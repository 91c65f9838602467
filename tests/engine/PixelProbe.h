// Reading pixels back: from a memory canvas that drawing code paints into,
// from a window's client area on screen, and from a packed bitmap.
#pragma once

#include "RasterCases.h"

#include <windows.h>

#include <string>

namespace pixel_probe {

// A 32-bit top-down bitmap selected into a memory device context, filled
// with one colour at first.
class Canvas {
public:
    Canvas(int width, int height, raster_cases::Rgb fill = {1, 2, 3});
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    raster_cases::Rgb Pixel(int x, int y) const;
    // Copies the client area of `window` (as the screen shows it) into the canvas.
    bool CopyClient(HWND window);
    // Saves the canvas as a PNG-less 24-bit BMP file.
    bool SaveBmp(const std::string& path) const;

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    unsigned char* bits_;
};

// Pixel (x, r) of a packed bitmap (header, colour table, rows bottom-up),
// r counted from the top.
raster_cases::Rgb PackedDibPixel(const unsigned char* dib, int x, int r);

}  // namespace pixel_probe
