// Pixel logic of the display raster: which formats are shown and at which
// bitmap depth, palette colours, and the conversion of every other format to
// 24-bit blue-green-red rows. Plain computation on bytes.
#pragma once

#include "display/DisplayFormat.h"

#include <cstdint>

struct PaletteRgb {
    unsigned char red, green, blue;
};

// Takes over a new raster from the engine. Returns 0 when the format is
// accepted (bit depth, colour count, row bytes and palette follow it), -1
// when it is not: the size and format are stored but depth, row bytes and
// palette stay as they were, and the record is marked not paintable. A
// row size that does not fit in an int is refused too.
int SetImageFormat(ImageRaster& record, int raster, unsigned format, unsigned char* image,
                   int width, int height);

// The colour of palette entry `index` of a palette-based format.
PaletteRgb PaletteColour(int index, unsigned format);

// Bytes per bitmap row: bits rounded up to whole 32-bit words. Computed in
// 64 bits, so no width wraps.
std::int64_t BitmapRowBytes(int bitCount, int width);

// Writes width x 3 bytes of blue, green, red for one engine row. Formats
// that are painted as they are (palette and gray) leave `dest` untouched.
void ConvertRow(const ImageRaster& record, unsigned char* dest, const unsigned char* source);

// True when engine rows can be handed to the drawing call unchanged.
bool IsDirectDrawFormat(unsigned format);

// True when engine rows are copied unchanged into the clipboard bitmap.
bool IsDirectClipboardFormat(unsigned format);

// Used slots that are also shown.
int CountVisibleSeparations(const ImageRaster& record);

// Rows handed to one drawing call; never 0, even for a row of more than the
// 2 000 000 bytes a call is meant to carry.
int RowsPerDrawCall(bool direct, int raster, int rowBytes);

// Bit count, colour count and row size of the clipboard bitmap, and its
// whole size (header, colour table, rows). `size` is 0 when it would not fit
// in the address space.
struct ClipboardLayout {
    int bitCount;
    int colours;
    std::int64_t rowSize;
    std::size_t size;
};
ClipboardLayout PlanClipboardDib(const ImageRaster& record);
