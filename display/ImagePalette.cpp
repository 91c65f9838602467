/*
 * Turns the engine's raster into Windows bitmaps. DrawImage paints bands of rows with
 * SetDIBitsToDevice, and MakeClipboardDib packs the whole image into a global block. Both describe
 * pixels either by indices into the logical palette from CreateImagePalette or by bit-field masks.
 * Both pass rows through ConvertRow when the format cannot be used as it is. Two small scope
 * classes restore the selected palette and unlock the global block on every return path.
 */
#include "display/ImagePalette.h"

#include "display/RasterFormat.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr UINT kClipboardFlags = 0x2042;  // movable, zero-filled, shareable

// A bitmap header followed by room for a 256-entry colour table or three
// bit-field masks, as the drawing call reads them.
struct DrawHeader {
    BITMAPINFOHEADER header;
    union {
        WORD indices[256];
        DWORD masks[3];
    };
};

// Fills the header and colour description for drawing; returns the colour
// usage for the drawing call.
UINT PrepareDrawHeader(const ImageRaster& record, DrawHeader& draw) {
    std::memset(&draw, 0, sizeof draw);
    draw.header.biSize = sizeof(BITMAPINFOHEADER);
    draw.header.biWidth = record.header.biWidth;
    draw.header.biPlanes = 1;
    draw.header.biBitCount = record.header.biBitCount;
    draw.header.biClrUsed = record.header.biClrUsed;
    draw.header.biClrImportant = record.header.biClrImportant;
    const DWORD colours = std::min<DWORD>(record.header.biClrUsed, 256);
    if (colours != 0) {
        for (DWORD i = 0; i < colours; ++i) draw.indices[i] = static_cast<WORD>(i);
        return DIB_PAL_COLORS;
    }
    if (record.header.biBitCount == 16) {
        draw.header.biCompression = BI_BITFIELDS;
        const bool is565 = (record.format & kNative565) != 0;
        draw.masks[0] = is565 ? 0xF800 : 0x7C00;
        draw.masks[1] = is565 ? 0x07E0 : 0x03E0;
        draw.masks[2] = 0x001F;
    } else if (record.header.biBitCount == 32) {
        draw.header.biCompression = BI_BITFIELDS;
        draw.masks[0] = 0xFF0000;
        draw.masks[1] = 0xFF00;
        draw.masks[2] = 0xFF;
    } else {
        // With the counts cleared, no colour table is described for these depths.
        draw.header.biClrUsed = draw.header.biClrImportant = 0;
    }
    return DIB_RGB_COLORS;
}

// A row whose engine stride is shorter than the bitmap row: copied into a
// zero-padded row so that nothing past the engine's row is read.
void CopyShortRow(const ImageRaster& record, unsigned char* dest, size_t destSize,
                  const unsigned char* source) {
    // Example: with an engine stride of 30 and a 32-byte row, 30 bytes are copied and 2 are
    // zeroed.
    const size_t take = std::min(destSize, static_cast<size_t>(record.raster));
    std::memcpy(dest, source, take);
    std::memset(dest + take, 0, destSize - take);
}

// Selects the palette as a foreground palette and realizes it, then puts the previous palette back
// when the scope ends. A null palette is neither selected nor restored.
class PaletteSelection {
public:
    PaletteSelection(HDC dc, HPALETTE palette)
        : dc_(dc), old_(palette ? ::SelectPalette(dc, palette, FALSE) : nullptr) {
        if (palette) ::RealizePalette(dc);
    }
    ~PaletteSelection() {
        if (old_) ::SelectPalette(dc_, old_, FALSE);
    }
    PaletteSelection(const PaletteSelection&) = delete;
    PaletteSelection& operator=(const PaletteSelection&) = delete;

private:
    HDC dc_;
    HPALETTE old_;
};

// Data() is null when the lock failed, and in that case the destructor unlocks nothing.
class LockedGlobal {
public:
    explicit LockedGlobal(HGLOBAL block) : block_(block), data_(::GlobalLock(block)) {}
    ~LockedGlobal() {
        if (data_) ::GlobalUnlock(block_);
    }
    LockedGlobal(const LockedGlobal&) = delete;
    LockedGlobal& operator=(const LockedGlobal&) = delete;
    unsigned char* Data() const { return static_cast<unsigned char*>(data_); }

private:
    HGLOBAL block_;
    void* data_;
};

}  // namespace

// Zero or more than 256 colours gives no palette. Entry i is PaletteColour(i, format), with flags
// 0.
HPALETTE CreateImagePalette(const ImageRaster& record) {
    const DWORD count = record.header.biClrUsed;
    if (count == 0 || count > 256) return nullptr;
    const size_t bytes = sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY);
    std::unique_ptr<unsigned char[]> memory(new (std::nothrow) unsigned char[bytes]());
    if (!memory) return nullptr;
    auto* description = reinterpret_cast<LOGPALETTE*>(memory.get());
    description->palVersion = 0x300;
    description->palNumEntries = static_cast<WORD>(count);
    for (DWORD i = 0; i < count; ++i) {
        const PaletteRgb colour = PaletteColour(static_cast<int>(i), record.format);
        description->palPalEntry[i] = {colour.red, colour.green, colour.blue, 0};
    }
    return ::CreatePalette(description);
}

void DrawImage(const ImageRaster& record, HDC dc, int destX, int destY, int width, int rows,
               int sourceX, int sourceY) {
    if (!record.accepted || !record.image || width <= 0 || rows <= 0) return;
    if (record.raster <= 0 || record.rowBytes <= 0) return;
    DrawHeader draw;
    const UINT usage = PrepareDrawHeader(record, draw);
    const bool direct = IsDirectDrawFormat(record.format);
    const bool shortRows = record.raster < record.rowBytes;
    std::vector<unsigned char> scratch;
    // Scratch is needed only when rows are converted or padded. If it cannot be allocated, nothing
    // is drawn.
    if (!direct || shortRows) {
        try {
            scratch.resize(static_cast<size_t>(record.rowBytes));
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    PaletteSelection selection(dc, usage == DIB_PAL_COLORS ? record.palette : nullptr);
    const int perCall = RowsPerDrawCall(direct, record.raster, record.rowBytes);
    const int height = record.header.biHeight;
    while (rows > 0) {
        const int n = std::min(perCall, rows);
        // Rows are stored bottom-up, so a band of n rows starting at top row sourceY begins at
        // stored row height - sourceY - n. Example: with height 100, sourceY 0 and n 10, the band
        // is stored rows 90 to 99.
        const unsigned char* row =
            record.image + static_cast<std::ptrdiff_t>(height - sourceY - n) * record.raster;
        const void* bits = row;
        if (!direct) {
            ConvertRow(record, scratch.data(), row);
            bits = scratch.data();
        } else if (shortRows) {
            CopyShortRow(record, scratch.data(), scratch.size(), row);
            bits = scratch.data();
        }
        // Each band is described as its own n-row bitmap, so start scan 0 with n scan lines covers
        // exactly that band.
        draw.header.biHeight = n;
        ::SetDIBitsToDevice(dc, destX, destY, static_cast<DWORD>(width), static_cast<DWORD>(n),
                            sourceX, 0, 0, static_cast<UINT>(n), bits,
                            reinterpret_cast<BITMAPINFO*>(&draw), usage);
        destY += n;
        sourceY += n;
        rows -= n;
    }
}

// The block holds the header, then layout.colours entries in blue, green, red, zero order, then
// biHeight rows of layout.rowSize bytes in stored bottom-up order. A zero planned size returns
// null.
HGLOBAL MakeClipboardDib(const ImageRaster& record) {
    if (!record.accepted || !record.image) return nullptr;
    const ClipboardLayout layout = PlanClipboardDib(record);
    if (layout.size == 0) return nullptr;
    HGLOBAL block = ::GlobalAlloc(kClipboardFlags, layout.size);
    if (!block) return nullptr;
    {
        LockedGlobal lock(block);
        unsigned char* out = lock.Data();
        // If the lock fails, the block is freed at once; the lock's destructor then has nothing to
        // unlock.
        if (!out) {
            ::GlobalFree(block);
            return nullptr;
        }
        BITMAPINFOHEADER header = {};
        header.biSize = sizeof header;
        header.biWidth = record.header.biWidth;
        header.biHeight = record.header.biHeight;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(layout.bitCount);
        header.biClrUsed = header.biClrImportant = static_cast<DWORD>(layout.colours);
        std::memcpy(out, &header, sizeof header);
        out += sizeof header;
        for (int i = 0; i < layout.colours; ++i, out += 4) {
            const PaletteRgb colour = PaletteColour(i, record.format);
            out[0] = colour.blue, out[1] = colour.green, out[2] = colour.red, out[3] = 0;
        }
        const bool copy = IsDirectClipboardFormat(record.format);
        const size_t rowSize = static_cast<size_t>(layout.rowSize);
        for (int r = 0; r < record.header.biHeight; ++r, out += rowSize) {
            const unsigned char* row = record.image + static_cast<std::ptrdiff_t>(r) * record.raster;
            if (copy) CopyShortRow(record, out, rowSize, row);
            else ConvertRow(record, out, row);
        }
    }
    return block;
}
