/*
 * Decides how each engine raster format is shown. SetImageFormat stores a new raster in the
 * ImageRaster record and, through ChooseDepth, fixes its bitmap bit count, colour count, row size
 * and palette. Formats the bitmap can hold as they are use PaletteColour entries or their own
 * bytes. ConvertRow turns the others into 24-bit blue-green-red rows, mixing CMYK and separation
 * pixels through the separation slots' visible flags and ink weights and the gray flag. The
 * direct-format tests, RowsPerDrawCall and PlanClipboardDib work from the same header to size
 * drawing calls and the clipboard bitmap.
 */
#include "display/RasterFormat.h"

#include "display/ImagePalette.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace {

// Byte budget for the rows passed to one drawing call.
constexpr int kRowsPerCallBytes = 2000000;

unsigned Colours(unsigned format) { return format & kColourMask; }
unsigned Depth(unsigned format) { return format & kDepthMask; }
bool IsLittleEndian(unsigned format) { return (format & kLittleEndian) != 0; }

struct Depths {
    int bitCount;
    int coloursUsed;
};

// Bit count and colour count of the bitmap for a format: 1 when accepted,
// -1 when refused, 0 when the colour kind is none of the known ones (the
// depth then stays as it was).
int ChooseDepth(unsigned format, Depths& out) {
    const unsigned depth = Depth(format);
    switch (Colours(format)) {
    case kColourNative:
        // 96 matches PaletteColour's native 8-bit table: 64 colour-cube entries, then 32 grays.
        if (depth == kDepth1) out = {1, 2};
        else if (depth == kDepth4) out = {4, 16};
        else if (depth == kDepth8) out = {8, 96};
        else if (depth == kDepth16) out = {IsLittleEndian(format) ? 16 : 24, 0};
        else return -1;
        return 1;
    case kColourGray:
        if (depth == kDepth1) out = {1, 2};
        else if (depth == kDepth4) out = {4, 16};
        else if (depth == kDepth8) out = {8, 256};
        else return -1;
        return 1;
    case kColourRgb:
        if (depth != kDepth8) return -1;
        // Only little-endian RGB with a trailing filler byte keeps 4 bytes per pixel. Every other
        // RGB layout is converted to 24 bits.
        out = {(format & kAlphaMask) == kFillerLast && IsLittleEndian(format) ? 32 : 24, 0};
        return 1;
    case kColourCmyk:
        if (depth != kDepth1 && depth != kDepth8) return -1;
        out = {24, 0};
        return 1;
    case kColourSeparation:
        out = {24, 0};
        return 1;
    default:
        return 0;
    }
}

// Every slot is unused and visible with no ink weights until NameProcessSeparations or other code
// fills it.
void ResetSeparations(ImageRaster& record) {
    for (SeparationSlot& slot : record.separations) {
        slot.used = 0;
        slot.visible = 1;
        slot.name[0] = '\0';
        slot.cyan = slot.magenta = slot.yellow = slot.black = 0;
    }
}

void NameProcessSeparations(ImageRaster& record) {
    static const char* const kNames[4] = {"Cyan", "Magenta", "Yellow", "Black"};
    for (int j = 0; j < 4; ++j) {
        SeparationSlot& slot = record.separations[j];
        slot.used = 1;
        std::strcpy(slot.name, kNames[j]);
    }
    // Each process plate carries full weight (65535) in its own ink only.
    record.separations[0].cyan = 65535;
    record.separations[1].magenta = 65535;
    record.separations[2].yellow = 65535;
    record.separations[3].black = 65535;
}

// The top bits are repeated into the low bits so the full range maps to 0 to 255. Example:
// Expand5(31) = 248 | 7 = 255, and Expand5(16) = 128 | 4 = 132.
unsigned char Expand5(unsigned x) { return static_cast<unsigned char>((x << 3) | (x >> 2)); }
unsigned char Expand6(unsigned x) { return static_cast<unsigned char>((x << 2) | (x >> 4)); }

void WriteSubtractive(unsigned char* dest, int c, int m, int y, int k) {
    // Output order is blue, green, red, taken from yellow, magenta and cyan and darkened by black.
    // Example: c = 0, m = 0, y = 255, k = 0 gives blue 0, green 255, red 255, which is yellow. Any
    // k of 255 gives black.
    dest[0] = static_cast<unsigned char>((255 - y) * (255 - k) / 255);
    dest[1] = static_cast<unsigned char>((255 - m) * (255 - k) / 255);
    dest[2] = static_cast<unsigned char>((255 - c) * (255 - k) / 255);
}

void ConvertNative16(const ImageRaster& record, unsigned char* dest, const unsigned char* source) {
    const bool little = IsLittleEndian(record.format);
    const bool is565 = (record.format & kNative565) != 0;
    for (int i = 0; i < record.header.biWidth; ++i, source += 2, dest += 3) {
        // Little-endian pixels have their low byte first.
        unsigned v = little ? source[0] | (source[1] << 8) : (source[0] << 8) | source[1];
        // The low 5 bits are blue. 565 takes green from bits 5 to 10 and red from bits 11 to 15;
        // otherwise each channel is 5 bits. Example: 0xF800 in 565 gives pure red.
        dest[0] = Expand5(v & 31);
        if (is565) {
            dest[1] = Expand6((v >> 5) & 63);
            dest[2] = Expand5((v >> 11) & 31);
        } else {
            dest[1] = Expand5((v >> 5) & 31);
            dest[2] = Expand5((v >> 10) & 31);
        }
    }
}

void ConvertRgb(const ImageRaster& record, unsigned char* dest, const unsigned char* source) {
    const unsigned alpha = record.format & kAlphaMask;
    // A 4-byte pixel has one alpha or filler byte before or after its three colour bytes, and that
    // byte is skipped.
    const bool skipBefore = alpha == kAlphaFirst || alpha == kFillerFirst;
    const bool skipAfter = alpha == kAlphaLast || alpha == kFillerLast;
    const bool little = IsLittleEndian(record.format);
    for (int i = 0; i < record.header.biWidth; ++i, dest += 3) {
        if (skipBefore) ++source;
        if (little) {
            dest[0] = source[0], dest[1] = source[1], dest[2] = source[2];
        } else {
            // Big-endian colour bytes are in red, green, blue order, so they are reversed.
            dest[0] = source[2], dest[1] = source[1], dest[2] = source[0];
        }
        source += 3;
        if (skipAfter) ++source;
    }
}

// The mixing of the four process colours with hidden plates and the gray view.
void MixCmyk(const ImageRaster& record, unsigned char* dest, int c, int m, int y, int k) {
    const SeparationSlot* slots = record.separations;
    int visible = 0;
    for (int j = 0; j < 4; ++j) visible += slots[j].visible ? 1 : 0;
    // With all four plates visible the values pass through unchanged.
    if (visible != 4) {
        if (!slots[0].visible) c = 0;
        if (!slots[1].visible) m = 0;
        if (!slots[2].visible) y = 0;
        if (!slots[3].visible) k = 0;
        // With one plate shown as gray, its value becomes black. Example: only magenta at 200
        // gives k = 200, so every channel is 55.
        if (visible == 1 && record.grayFlag) {
            k = c + m + y + k;
            c = m = y = 0;
        }
    }
    WriteSubtractive(dest, c, m, y, k);
}

void ConvertCmyk8(const ImageRaster& record, unsigned char* dest, const unsigned char* source) {
    for (int i = 0; i < record.header.biWidth; ++i, source += 4, dest += 3) {
        MixCmyk(record, dest, source[0], source[1], source[2], source[3]);
    }
}

void ConvertCmyk1(const ImageRaster& record, unsigned char* dest, const unsigned char* source) {
    for (int i = 0; i < record.header.biWidth; ++i, dest += 3) {
        // Two pixels per byte, with the even pixel in the high nibble. Bits 8, 4, 2 and 1 are
        // cyan, magenta, yellow and black. Example: nibble 0xA sets cyan and yellow, which gives
        // green.
        unsigned bits = (i & 1) ? source[i / 2] & 0x0F : source[i / 2] >> 4;
        auto level = [bits](unsigned bit) { return (bits & bit) ? 255 : 0; };
        MixCmyk(record, dest, level(8), level(4), level(2), level(1));
    }
}

void ConvertSeparations(const ImageRaster& record, unsigned char* dest,
                        const unsigned char* source) {
    const SeparationSlot* slots = record.separations;
    // n is one past the last used slot; unused slots below it are skipped in the loop.
    int n = 0;
    for (int j = 0; j < kSeparationCount; ++j) {
        if (slots[j].used) n = j + 1;
    }
    const bool singleGray = CountVisibleSeparations(record) == 1 && record.grayFlag;
    // Each pixel is 8 bytes, one per slot, with slot j at byte j.
    for (int i = 0; i < record.header.biWidth; ++i, source += 8, dest += 3) {
        int c = 0, m = 0, y = 0, k = 0;
        for (int j = 0; j < n; ++j) {
            if (!slots[j].used || !slots[j].visible) continue;
            const int v = source[j];
            if (singleGray) {
                k += v;
            } else {
                // Weights run from 0 to 65535. Example: v = 200 with a cyan weight of 32768 adds
                // 100.
                c += v * slots[j].cyan / 65535;
                m += v * slots[j].magenta / 65535;
                y += v * slots[j].yellow / 65535;
                k += v * slots[j].black / 65535;
            }
        }
        // Several plates can add to the same ink, so each sum is capped at 255.
        WriteSubtractive(dest, std::min(c, 255), std::min(m, 255), std::min(y, 255),
                         std::min(k, 255));
    }
}

}  // namespace

std::int64_t BitmapRowBytes(int bitCount, int width) {
    // Example: 24 bits by 5 pixels is (120 + 31) >> 3 = 18 bytes, rounded down to a multiple of 4,
    // which is 16.
    return ((static_cast<std::int64_t>(bitCount) * width + 31) >> 3) & ~std::int64_t(3);
}

int SetImageFormat(ImageRaster& record, int raster, unsigned format, unsigned char* image,
                   int width, int height) {
    record.raster = raster;
    record.format = format;
    record.image = image;
    record.header.biWidth = width;
    record.header.biHeight = height;
    record.header.biSize = sizeof(BITMAPINFOHEADER);
    record.header.biPlanes = 1;
    // Separations are reset even when the format is then refused.
    ResetSeparations(record);

    // Starting from the current values lets an unknown colour kind (choice 0) keep the old bit
    // count and colour count and still be accepted.
    Depths depths = {record.header.biBitCount, static_cast<int>(record.header.biClrUsed)};
    const int choice = ChooseDepth(format, depths);
    const std::int64_t rowBytes = BitmapRowBytes(depths.bitCount, width);
    // When refused, the new size and format are already stored, but the row bytes, bit depth and
    // palette stay as they were.
    if (choice < 0 || rowBytes > INT_MAX) {
        record.accepted = 0;
        return -1;
    }
    record.header.biBitCount = static_cast<WORD>(depths.bitCount);
    record.header.biClrUsed = static_cast<DWORD>(depths.coloursUsed);
    record.header.biClrImportant = record.header.biClrUsed;
    if (Colours(format) == kColourCmyk) NameProcessSeparations(record);

    record.header.biCompression = 0;
    record.header.biSizeImage = 0;
    record.header.biXPelsPerMeter = 0;
    record.header.biYPelsPerMeter = 0;
    record.rowBytes = static_cast<int>(rowBytes);
    // The old palette is deleted before the new header gets its own.
    if (record.palette) ::DeleteObject(record.palette);
    record.palette = CreateImagePalette(record);
    record.accepted = 1;
    return 0;
}

PaletteRgb PaletteColour(int i, unsigned format) {
    auto gray = [](int v) {
        auto b = static_cast<unsigned char>(v);
        return PaletteRgb{b, b, b};
    };
    const unsigned depth = Depth(format);
    if (Colours(format) == kColourGray) {
        // Gray 1-bit maps 0 to black. Native 1-bit, below, is inverted, with 0 as white.
        if (depth == kDepth1) return gray(i == 0 ? 0 : 255);
        // 17 * 15 = 255, so the 16 levels are evenly spaced.
        if (depth == kDepth4) return gray(17 * i);
        if (depth == kDepth8) return gray(i);
    } else if (Colours(format) == kColourNative) {
        if (depth == kDepth1) return gray(i == 0 ? 255 : 0);
        if (depth == kDepth4) {
            if (i == 7) return gray(170);
            if (i == 8) return gray(85);
            // Bit 3 selects full or half intensity, and bits 2, 1 and 0 are red, green and blue.
            // Entries 7 and 8 are fixed grays. Example: 12 gives red 255, and 4 gives red 128.
            const int c = (i & 8) ? 255 : 128;
            return {static_cast<unsigned char>((i & 4) ? c : 0),
                    static_cast<unsigned char>((i & 2) ? c : 0),
                    static_cast<unsigned char>((i & 1) ? c : 0)};
        }
        if (depth == kDepth8) {
            if (i < 64) {
                // Two bits per channel times 85. Example: 36 gives red 170, green 85, blue 0.
                return {static_cast<unsigned char>(((i >> 4) & 3) * 85),
                        static_cast<unsigned char>(((i >> 2) & 3) * 85),
                        static_cast<unsigned char>((i & 3) * 85)};
            }
            // Entries 64 and up are grays from their low 5 bits. Example: 95 gives 255.
            const int v = i & 31;
            return gray((v << 3) + (v >> 2));
        }
    }
    // Any other format or index gives black.
    return gray(0);
}

void ConvertRow(const ImageRaster& record, unsigned char* dest, const unsigned char* source) {
    const unsigned depth = Depth(record.format);
    // Palette, gray and unknown combinations leave dest untouched.
    switch (Colours(record.format)) {
    case kColourNative:
        if (depth == kDepth16) ConvertNative16(record, dest, source);
        break;
    case kColourRgb:
        if (depth == kDepth8) ConvertRgb(record, dest, source);
        break;
    case kColourCmyk:
        if (depth == kDepth8) ConvertCmyk8(record, dest, source);
        else if (depth == kDepth1) ConvertCmyk1(record, dest, source);
        break;
    case kColourSeparation:
        if (depth == kDepth8) ConvertSeparations(record, dest, source);
        break;
    default:
        break;
    }
}

bool IsDirectDrawFormat(unsigned format) {
    const unsigned depth = Depth(format);
    const bool paletteDepth = depth == kDepth1 || depth == kDepth4 || depth == kDepth8;
    switch (Colours(format)) {
    case kColourNative:
        // Direct means the bitmap chosen by ChooseDepth holds the engine bytes unchanged: palette
        // depths, little-endian 16-bit, and RGB as 24 or filler-last 32 bits.
        return paletteDepth || (depth == kDepth16 && IsLittleEndian(format));
    case kColourGray:
        return paletteDepth;
    case kColourRgb: {
        const unsigned alpha = format & kAlphaMask;
        return depth == kDepth8 && IsLittleEndian(format) &&
               (alpha == kAlphaNone || alpha == kFillerLast);
    }
    default:
        return false;
    }
}

bool IsDirectClipboardFormat(unsigned format) {
    const unsigned depth = Depth(format);
    const bool paletteDepth = depth == kDepth1 || depth == kDepth4 || depth == kDepth8;
    switch (Colours(format)) {
    case kColourNative:
    case kColourGray:
        // Stricter than drawing: PlanClipboardDib only makes 1-, 4-, 8- or 24-bit bitmaps, so
        // 16-bit and filler-last pixels must be converted.
        return paletteDepth;
    case kColourRgb:
        return depth == kDepth8 && IsLittleEndian(format) &&
               (format & kAlphaMask) == kAlphaNone;
    default:
        return false;
    }
}

int CountVisibleSeparations(const ImageRaster& record) {
    int count = 0;
    for (const SeparationSlot& slot : record.separations) {
        if (slot.used && slot.visible) ++count;
    }
    return count;
}

int RowsPerDrawCall(bool direct, int raster, int rowBytes) {
    // Several rows fit one call only when engine rows have the bitmap's own stride. Example:
    // 3000-byte rows give 666 rows per call, and 3 000 000-byte rows give 1.
    if (!direct || raster != rowBytes || raster <= 0) return 1;
    return std::max(1, kRowsPerCallBytes / raster);
}

ClipboardLayout PlanClipboardDib(const ImageRaster& record) {
    ClipboardLayout layout = {};
    const int bits = record.header.biBitCount;
    // 16- and 32-bit bitmaps are copied as 24-bit.
    layout.bitCount = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    layout.colours = bits <= 8 ? static_cast<int>(record.header.biClrUsed) : 0;
    layout.rowSize = BitmapRowBytes(layout.bitCount, record.header.biWidth);
    const std::int64_t height = record.header.biHeight;
    // A negative height or width leaves size at 0.
    if (height < 0 || record.header.biWidth < 0) return layout;
    // At most 2^31 rows of at most 2^35 bytes: the product fits in 64 bits.
    const std::int64_t total =
        height * layout.rowSize + 4 * static_cast<std::int64_t>(layout.colours) +
        static_cast<std::int64_t>(sizeof(BITMAPINFOHEADER));
    // On a 32-bit build a total beyond the range of size_t leaves size at 0.
    if (static_cast<std::uint64_t>(total) <= std::numeric_limits<std::size_t>::max()) {
        layout.size = static_cast<std::size_t>(total);
    }
    return layout;
}
