/*
 * Builds the catalogue of raster formats the image window tests use, and the rasters for them.
 * Each PixelCase pairs a format with the bytes of a few sample pixels and the colours the window
 * should show for them. BuildRaster tiles the samples diagonally into bottom-up rows, and
 * ExpectedAt picks expected colours with the same index. GuardedBytes places a raster so that a
 * page that cannot be accessed follows its last byte.
 */
#include "RasterCases.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace raster_cases {

namespace {

using Bytes = std::vector<std::vector<unsigned char>>;

constexpr unsigned N = kColourNative, G = kColourGray, RGB = kColourRgb, CMYK = kColourCmyk;
constexpr unsigned LE = kLittleEndian;

// The same colours in every RGB layout: red, green, blue, a gray.
const std::vector<Rgb> kRgbColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 100, 200}};

PixelCase RgbCase(const std::string& label, unsigned alpha, bool little) {
    PixelCase c{label, RGB | kDepth8 | alpha | (little ? LE : 0), 0, {}, kRgbColours, 0};
    const bool before = alpha == kAlphaFirst || alpha == kFillerFirst;
    const bool after = alpha == kAlphaLast || alpha == kFillerLast;
    // Pixels are 32 bits when an alpha or filler byte comes before or after the colour, else 24;
    // alpha first and little-endian turn red into 0x77, 0, 0, 255.
    c.bitsPerPixel = (before || after) ? 32 : 24;
    for (const Rgb& colour : kRgbColours) {
        std::vector<unsigned char> pixel;
        if (before) pixel.push_back(0x77);
        auto r = static_cast<unsigned char>(colour.red);
        auto g = static_cast<unsigned char>(colour.green);
        auto b = static_cast<unsigned char>(colour.blue);
        if (little) pixel.insert(pixel.end(), {b, g, r});
        else pixel.insert(pixel.end(), {r, g, b});
        if (after) pixel.push_back(0x77);
        c.samples.push_back(pixel);
    }
    return c;
}

// 16-bit values written in the format's byte order.
Bytes Words(const std::vector<unsigned>& values, bool little) {
    Bytes out;
    for (unsigned v : values) {
        // Each value splits into low and high bytes: 0x7C00 becomes 00 7C little-endian and 7C 00
        // big-endian.
        auto lo = static_cast<unsigned char>(v & 0xFF), hi = static_cast<unsigned char>(v >> 8);
        out.push_back(little ? std::vector<unsigned char>{lo, hi} : std::vector<unsigned char>{hi, lo});
    }
    return out;
}

std::vector<PixelCase> MakeCases() {
    // Sub-byte depths hold one value per sample, which BuildRaster packs; cmyk 8 bit has four
    // bytes per pixel, hence 32 bits.
    std::vector<PixelCase> cases = {
        {"native 1 bit", N | kDepth1, 1, {{0}, {1}}, {{255, 255, 255}, {0, 0, 0}}, 0},
        {"native 4 bit", N | kDepth4, 4, {{0}, {7}, {8}, {9}, {12}, {15}},
         {{0, 0, 0}, {170, 170, 170}, {85, 85, 85}, {0, 0, 255}, {255, 0, 0}, {255, 255, 255}}, 0},
        {"native 8 bit", N | kDepth8, 8, {{21}, {48}, {64}, {95}, {80}},
         {{85, 85, 85}, {255, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}}, 0},
        {"gray 1 bit", G | kDepth1, 1, {{0}, {1}}, {{0, 0, 0}, {255, 255, 255}}, 0},
        {"gray 4 bit", G | kDepth4, 4, {{0}, {5}, {15}}, {{0, 0, 0}, {85, 85, 85}, {255, 255, 255}}, 0},
        {"gray 8 bit", G | kDepth8, 8, {{0}, {77}, {255}}, {{0, 0, 0}, {77, 77, 77}, {255, 255, 255}}, 0},
        {"cmyk 8 bit", CMYK | kDepth8, 32,
         {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 255}, {0, 255, 255, 0}, {128, 0, 0, 0}},
         {{255, 255, 255}, {0, 255, 255}, {0, 0, 0}, {255, 0, 0}, {127, 255, 255}}, 0},
        // Bit 3 cyan, 2 magenta, 1 yellow, 0 black.
        {"cmyk 1 bit", CMYK | kDepth1, 4, {{0x8}, {0x1}, {0x0}, {0x6}},
         {{0, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 0, 0}}, 0},
    };
    const std::vector<Rgb> c555 = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {132, 132, 132}};
    const std::vector<unsigned> v555 = {0x7C00, 0x03E0, 0x001F, 0x4210};
    const std::vector<Rgb> c565 = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {132, 130, 132}};
    const std::vector<unsigned> v565 = {0xF800, 0x07E0, 0x001F, 0x8410};
    // Painted directly, the platform expands 5 and 6 bits by its own rule.
    cases.push_back({"native 16 bit 555 little-endian", N | kDepth16 | LE, 16, Words(v555, true), c555, 8});
    cases.push_back({"native 16 bit 565 little-endian", N | kDepth16 | LE | kNative565, 16,
                     Words(v565, true), c565, 8});
    cases.push_back({"native 16 bit 555 big-endian", N | kDepth16, 16, Words(v555, false), c555, 0});
    cases.push_back({"native 16 bit 565 big-endian", N | kDepth16 | kNative565, 16,
                     Words(v565, false), c565, 0});
    const struct {
        const char* name;
        unsigned alpha;
    } alphas[] = {{"none", kAlphaNone},
                  {"alpha first", kAlphaFirst},
                  {"alpha last", kAlphaLast},
                  {"filler first", kFillerFirst},
                  {"filler last", kFillerLast}};
    // Ten RGB cases: five alpha layouts in each byte order.
    for (bool little : {true, false}) {
        for (const auto& alpha : alphas) {
            cases.push_back(RgbCase(std::string("rgb 8 bit ") + alpha.name +
                                        (little ? " little-endian" : " big-endian"),
                                    alpha.alpha, little));
        }
    }
    return cases;
}

}  // namespace

std::string ToString(const Rgb& c) {
    return "(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
           std::to_string(c.blue) + ")";
}

const std::vector<PixelCase>& AllCases() {
    // A function-local static built on the first call, so the references handed out stay valid for
    // the whole run.
    static const std::vector<PixelCase> cases = MakeCases();
    return cases;
}

// Bits are rounded up to whole bytes: width 24 at 4 bits is 12 bytes, and width 5 at 1 bit is 1
// byte.
int TightRowBytes(const PixelCase& c, int width) { return (width * c.bitsPerPixel + 7) / 8; }

std::vector<unsigned char> BuildRaster(const PixelCase& c, int width, int height, int raster) {
    // A raster of 0 asks for tight rows; a larger stride leaves zero padding at the end of each
    // row.
    if (raster == 0) raster = TightRowBytes(c, width);
    std::vector<unsigned char> bytes(static_cast<size_t>(raster) * height, 0);
    const int n = static_cast<int>(c.samples.size());
    for (int r = 0; r < height; ++r) {
        // Row r, counted from the top, is stored at height - 1 - r, so the buffer is bottom-up.
        unsigned char* row = bytes.data() + static_cast<size_t>(height - 1 - r) * raster;
        for (int x = 0; x < width; ++x) {
            // The index runs diagonally. ExpectedAt uses the same index, so the two agree when
            // samples and expected have equal lengths, as in every case MakeCases builds; with
            // three samples, (1, 1) takes sample 2.
            const std::vector<unsigned char>& sample = c.samples[(x + r) % n];
            if (c.bitsPerPixel >= 8) {
                // Samples are copied whole at x * sample.size(), so a sample's length must match
                // its bytes per pixel.
                for (size_t i = 0; i < sample.size(); ++i) row[x * sample.size() + i] = sample[i];
            } else {
                const int bit = x * c.bitsPerPixel;
                const int shift = 8 - c.bitsPerPixel - bit % 8;
                // Values are ORed into the zeroed row, leftmost first: at 4 bits, x = 1 takes
                // shift 0, the low nibble of byte 0.
                row[bit / 8] = static_cast<unsigned char>(row[bit / 8] | (sample[0] << shift));
            }
        }
    }
    return bytes;
}

Rgb ExpectedAt(const PixelCase& c, int x, int r) {
    return c.expected[(x + r) % c.expected.size()];
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

GuardedBytes::GuardedBytes(const std::vector<unsigned char>& content) {
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    // One extra page serves as the guard: 5000 bytes with 4096-byte pages take three pages.
    const size_t pages = (content.size() + page - 1) / page + 1;
    base_ = ::VirtualAlloc(nullptr, pages * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!base_) throw std::runtime_error("VirtualAlloc failed");
    unsigned char* guard = static_cast<unsigned char*>(base_) + (pages - 1) * page;
    DWORD old = 0;
    ::VirtualProtect(guard, page, PAGE_NOACCESS, &old);
    // The data ends exactly where the no-access page begins, so reading one byte past its end
    // faults; the start need not be aligned.
    data_ = guard - content.size();
    std::memcpy(data_, content.data(), content.size());
}

// Size 0 with MEM_RELEASE frees the whole reservation, guard page included.
GuardedBytes::~GuardedBytes() { ::VirtualFree(base_, 0, MEM_RELEASE); }

}  // namespace raster_cases
