// Synthetic display rasters for the tests: for every format the image window
// accepts, a few pixel samples in the engine's own bytes with the colour each
// must show. Rasters are built from them in the engine's layout.
#pragma once

#include "display/DisplayFormat.h"

#include <string>
#include <vector>

namespace raster_cases {

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb& o) const {
        return red == o.red && green == o.green && blue == o.blue;
    }
};

std::string ToString(const Rgb& c);

struct PixelCase {
    std::string label;
    unsigned format;
    int bitsPerPixel;
    // Bytes of one pixel; for 1 and 4 bits per pixel, one byte with its value.
    std::vector<std::vector<unsigned char>> samples;
    std::vector<Rgb> expected;
    int tolerance;  // per channel, where the platform expands 5-bit values itself
};

// One case per accepted format (byte orders, alpha and filler placements).
const std::vector<PixelCase>& AllCases();

// An engine raster of width x height, first row = bottom of the page, rows
// `raster` bytes apart (0: the tightest whole-byte stride). Page row r from
// the top, column x shows sample (x + r) % samples.
std::vector<unsigned char> BuildRaster(const PixelCase& c, int width, int height, int raster = 0);

// Bytes of one tightly packed row.
int TightRowBytes(const PixelCase& c, int width);

// The colour that page pixel (x, r) must show.
Rgb ExpectedAt(const PixelCase& c, int x, int r);

bool Near(const Rgb& a, const Rgb& b, int tolerance);

// Bytes whose last one is followed by an inaccessible page, so that reading
// one byte too far faults at once instead of going unnoticed.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::vector<unsigned char>& content);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    unsigned char* Data() const { return data_; }

private:
    void* base_;
    unsigned char* data_;
};

}  // namespace raster_cases
