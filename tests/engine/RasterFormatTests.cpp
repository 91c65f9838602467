// The display raster formats as plain functions: which formats are taken
// and at which depth, palette colours, row conversion with separations and
// the gray view, banded painting into a memory canvas, the clipboard bitmap.
#include "PixelProbe.h"
#include "RasterCases.h"

#include "display/ImagePalette.h"
#include "display/RasterFormat.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace raster_cases;
using pixel_probe::Canvas;

// Short names for the format bits, combined with | into the format words of the tables below.
constexpr unsigned N = kColourNative, G = kColourGray, RGB = kColourRgb, CMYK = kColourCmyk,
                   SEP = kColourSeparation, LE = kLittleEndian;

// A record as the engine's size callback leaves it; frees its palette.
struct Record {
    // Zero-initialised, so the palette handle starts null and the destructor frees nothing until
    // SetImageFormat has made a palette.
    ImageRaster raster = {};
    ~Record() {
        // The record owns whatever palette SetImageFormat left in the raster and deletes it when
        // the test's record goes out of scope.
        if (raster.palette) ::DeleteObject(raster.palette);
    }
    int Set(unsigned format, int width, int height, int stride, unsigned char* image = nullptr) {
        // Stands in for image bytes in tests that never convert or draw, so SetImageFormat always
        // receives a non-null image pointer.
        static unsigned char dummy[1];
        // Passes SetImageFormat's result through: 0 when the format is accepted, -1 when it is
        // refused, as the tests below check.
        return SetImageFormat(raster, stride, format, image ? image : dummy, width, height);
    }
};

TEST(SetImageFormat, ChoosesTheBitmapDepthOfEveryAcceptedFormat) {
    struct Case {
        unsigned format;
        int bitCount;
        int colours;
    };
    // Native 16-bit without the little-endian bit and every CMYK and separation format come out as
    // 24-bit bitmaps; of the RGB forms listed, only filler-last little-endian keeps 32 bits.
    const Case cases[] = {
        {N | kDepth1, 1, 2},        {N | kDepth4, 4, 16},
        {N | kDepth8, 8, 96},       {N | kDepth16 | LE, 16, 0},
        {N | kDepth16, 24, 0},      {N | kDepth16 | LE | kNative565, 16, 0},
        {G | kDepth1, 1, 2},        {G | kDepth4, 4, 16},
        {G | kDepth8, 8, 256},      {RGB | kDepth8 | kFillerLast | LE, 32, 0},
        {RGB | kDepth8 | kFillerLast, 24, 0},  {RGB | kDepth8 | kAlphaLast | LE, 24, 0},
        {RGB | kDepth8 | LE, 24, 0},  {RGB | kDepth8 | kFillerFirst | LE, 24, 0},
        {CMYK | kDepth1, 24, 0},    {CMYK | kDepth8, 24, 0},
        {SEP | kDepth8, 24, 0},     {SEP | kDepth16, 24, 0},
    };
    for (const Case& c : cases) {
        Record record;
        const int width = 37;
        // The stride of 200 is independent of the bitmap row size checked below, which depends
        // only on depth and width.
        ASSERT_EQ(0, record.Set(c.format, width, 5, 200)) << std::hex << c.format;
        const ImageRaster& r = record.raster;
        EXPECT_EQ(c.bitCount, r.header.biBitCount) << std::hex << c.format;
        EXPECT_EQ(static_cast<DWORD>(c.colours), r.header.biClrUsed) << std::hex << c.format;
        EXPECT_EQ(r.header.biClrUsed, r.header.biClrImportant);
        // Bitmap rows are rounded up to whole 4-byte words: 24 bits × 37 = 888 bits, (888 + 31) /
        // 32 = 28 words = 112 bytes; at 1 bit, (37 + 31) / 32 = 2 words = 8 bytes.
        EXPECT_EQ(((c.bitCount * width + 31) / 32) * 4, r.rowBytes) << std::hex << c.format;
        // A palette handle exists exactly for the formats that report palette colours.
        EXPECT_EQ(c.colours != 0, r.palette != nullptr) << std::hex << c.format;
        // 40 is the size of a BITMAPINFOHEADER.
        EXPECT_EQ(40u, r.header.biSize);
        EXPECT_EQ(1, r.header.biPlanes);
        EXPECT_EQ(1, r.accepted);
    }
}

TEST(SetImageFormat, RefusesOtherDepthsKeepingTheOldBitmapAndMarksTheRecordUnpaintable) {
    const unsigned refused[] = {N | 0x200, G | kDepth16, RGB | kDepth16, RGB | kDepth4,
                                CMYK | kDepth4, CMYK | kDepth16};
    for (unsigned format : refused) {
        Record record;
        // An accepted 8-bit native format first, so there is a 96-colour palette and a 12-byte row
        // to see survive the refusal.
        ASSERT_EQ(0, record.Set(N | kDepth8, 10, 10, 12));
        // Kept to show that a refusal neither frees nor replaces the palette.
        HPALETTE palette = record.raster.palette;
        EXPECT_EQ(-1, record.Set(format, 50, 60, 300)) << std::hex << format;
        const ImageRaster& r = record.raster;
        EXPECT_EQ(8, r.header.biBitCount);
        EXPECT_EQ(96u, r.header.biClrUsed);
        EXPECT_EQ(12, r.rowBytes);
        EXPECT_EQ(palette, r.palette);
        // The new size and format are stored all the same.
        EXPECT_EQ(50, r.header.biWidth);
        EXPECT_EQ(60, r.header.biHeight);
        EXPECT_EQ(format, r.format);
        // The cleared flag is what marks the record unpaintable; the DrawImage and
        // MakeClipboardDib tests below rely on it.
        EXPECT_EQ(0, r.accepted);
        // Any later accepted format sets the flag again.
        EXPECT_EQ(0, record.Set(G | kDepth8, 50, 60, 52));
        EXPECT_EQ(1, r.accepted);
    }
}

TEST(SetImageFormat, UnknownColoursKeepTheDepthAndARowTooWideForAnIntIsRefused) {
    Record record;
    ASSERT_EQ(0, record.Set(RGB | kDepth8 | LE, 10, 10, 32));
    // A colour field that is not one of the named kinds is still accepted and keeps the previous
    // 24-bit depth, while the row size follows the new width: 20 × 24 = 480 bits, (480 + 31) / 32
    // = 15 words = 60 bytes.
    EXPECT_EQ(0, record.Set(0x20 | kDepth8, 20, 10, 64));
    EXPECT_EQ(24, record.raster.header.biBitCount);
    EXPECT_EQ(60, record.raster.rowBytes);
    // At 32 bits this width needs about 0x7FFFFFF0 × 4 bytes per row, more than an int holds, so
    // the format is refused and the record marked unpaintable.
    EXPECT_EQ(-1, record.Set(RGB | kDepth8 | kFillerLast | LE, 0x7FFFFFF0, 1, 16));
    EXPECT_EQ(0, record.raster.accepted);
}

TEST(SetImageFormat, CmykNamesTheFourProcessSeparationsOtherFormatsResetThem) {
    Record record;
    // Slot 5 is preset as a used, hidden, named spot with its menu field set, to show that CMYK
    // clears the slots beyond the four process inks.
    SeparationSlot& spot = record.raster.separations[5];
    spot.used = 1;
    spot.visible = 0;
    std::strcpy(spot.name, "Spot");
    spot.menu = 1;
    ASSERT_EQ(0, record.Set(CMYK | kDepth8, 4, 4, 16));
    const char* names[] = {"Cyan", "Magenta", "Yellow", "Black"};
    for (int j = 0; j < 4; ++j) {
        const SeparationSlot& slot = record.raster.separations[j];
        EXPECT_EQ(1, slot.used);
        EXPECT_EQ(1, slot.visible);
        EXPECT_STREQ(names[j], slot.name);
        const int weights[] = {slot.cyan, slot.magenta, slot.yellow, slot.black};
        // Each process slot carries full weight 65535 on its own ink and 0 on the other three.
        for (int w = 0; w < 4; ++w) EXPECT_EQ(w == j ? 65535 : 0, weights[w]) << j << w;
    }
    EXPECT_EQ(0, spot.used);
    EXPECT_EQ(1, spot.visible);
    EXPECT_STREQ("", spot.name);
    EXPECT_EQ(1, spot.menu);  // the menu's own bookkeeping is left alone
    // A non-CMYK format clears the process slots as well.
    ASSERT_EQ(0, record.Set(RGB | kDepth8, 4, 4, 12));
    EXPECT_EQ(0, record.raster.separations[0].used);
}

TEST(PaletteColour, FollowsTheRuleOfEachPaletteFormat) {
    struct Case {
        unsigned format;
        int index;
        Rgb colour;
    };
    // Gray depths spread their levels evenly, so 4-bit index 3 is 3 × 17 = 51 and 8-bit index 200
    // is level 200; native 1-bit runs the other way, with 0 white and 1 black.
    const Case cases[] = {
        {G | kDepth1, 0, {0, 0, 0}},         {G | kDepth1, 1, {255, 255, 255}},
        {N | kDepth1, 0, {255, 255, 255}},   {N | kDepth1, 1, {0, 0, 0}},
        {G | kDepth4, 3, {51, 51, 51}},      {G | kDepth8, 200, {200, 200, 200}},
        {N | kDepth4, 7, {170, 170, 170}},   {N | kDepth4, 8, {85, 85, 85}},
        {N | kDepth4, 1, {0, 0, 128}},       {N | kDepth4, 6, {128, 128, 0}},
        {N | kDepth4, 14, {255, 255, 0}},    {N | kDepth8, 21, {85, 85, 85}},
        {N | kDepth8, 39, {170, 85, 255}},   {N | kDepth8, 64, {0, 0, 0}},
        {N | kDepth8, 95, {255, 255, 255}},  {N | kDepth8, 65, {8, 8, 8}},
    };
    for (const Case& c : cases) {
        // The palette entry is copied channel by channel into an Rgb so the two can be compared.
        const PaletteRgb p = PaletteColour(c.index, c.format);
        EXPECT_EQ(c.colour, (Rgb{p.red, p.green, p.blue}))
            << std::hex << c.format << std::dec << " index " << c.index;
    }
}

// Converts one row of every case that goes through the conversion.
TEST(ConvertRow, GivesBlueGreenRedForEveryConvertedFormat) {
    for (const PixelCase& c : AllCases()) {
        const unsigned colours = c.format & kColourMask;
        // Gray formats and native palette depths are skipped because the conversion leaves them
        // alone, as the next test shows; native 16-bit is the one native form converted here.
        if (colours == G || (colours == N && (c.format & kDepthMask) != kDepth16)) continue;
        // One pixel per sample, so the single row shows every sample of the case.
        const int width = static_cast<int>(c.samples.size());
        Record record;
        // With height 1 the only page row is r = 0, so pixel x must show sample x % samples, which
        // is sample x here.
        std::vector<unsigned char> raster = BuildRaster(c, width, 1);
        ASSERT_EQ(0, record.Set(c.format, width, 1, static_cast<int>(raster.size()), raster.data()));
        // Three bytes per pixel plus one 0xEE sentinel that must survive, catching a write one
        // byte past the row.
        std::vector<unsigned char> row(width * 3 + 1, 0xEE);
        ConvertRow(record.raster, row.data(), raster.data());
        for (int x = 0; x < width; ++x) {
            // The converted row is in blue, green, red byte order.
            const Rgb got{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
            EXPECT_EQ(ExpectedAt(c, x, 0), got) << c.label << " pixel " << x;
        }
        EXPECT_EQ(0xEE, row[width * 3]) << c.label << ": wrote past the row";
    }
}

TEST(ConvertRow, LeavesPaletteAndGrayRowsAlone) {
    for (unsigned format : {N | kDepth8, G | kDepth8, G | kDepth1}) {
        Record record;
        unsigned char source[4] = {1, 2, 3, 4};
        ASSERT_EQ(0, record.Set(format, 4, 1, 4, source));
        unsigned char row[12];
        std::memset(row, 0x5A, sizeof row);
        // The 12-byte row covers all four pixels at 3 bytes each; every 0x5A byte must still be
        // there afterwards.
        ConvertRow(record.raster, row, source);
        for (unsigned char b : row) EXPECT_EQ(0x5A, b);
    }
}

// Converts one pixel of the current record into three blue-green-red bytes and returns them as an
// Rgb.
Rgb ConvertCmykPixel(Record& record, const std::vector<unsigned char>& pixel) {
    unsigned char out[3] = {};
    ConvertRow(record.raster, out, pixel.data());
    return {out[2], out[1], out[0]};
}

TEST(ConvertRow, CmykHidesSeparationsAndShowsASingleOneAsGray) {
    struct Case {
        const char* label;
        int visibleMask;  // bit j: slot j shown
        bool gray;
        std::vector<unsigned char> pixel;
        Rgb colour;
    };
    // Ink subtracts from white: cyan 255 shown gives red 255 − 255 = 0; magenta 51 alone as gray
    // gives 255 − 51 = 204 on every channel; with gray off and black hidden, magenta 51 lowers
    // only green to 204.
    const Case cases[] = {
        {"all shown", 0xF, false, {255, 0, 0, 0}, {0, 255, 255}},
        {"all shown, gray has no effect", 0xF, true, {255, 0, 0, 0}, {0, 255, 255}},
        {"cyan hidden", 0xE, false, {255, 255, 0, 0}, {255, 0, 255}},
        {"only black, gray: cyan is hidden", 0x8, true, {255, 0, 0, 0}, {255, 255, 255}},
        {"only cyan, gray: black", 0x1, true, {255, 0, 0, 0}, {0, 0, 0}},
        {"only magenta, gray: its level as gray", 0x2, true, {0, 51, 0, 0}, {204, 204, 204}},
        {"only magenta, no gray: colour", 0x2, false, {0, 51, 0, 200}, {255, 204, 255}},
        {"two shown, gray ignored", 0x3, true, {255, 255, 0, 0}, {0, 0, 255}},
        {"none shown", 0x0, true, {255, 255, 255, 255}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        Record record;
        ASSERT_EQ(0, record.Set(CMYK | kDepth8, 1, 1, 4));
        // Bit j of the mask sets slot j's visibility, overriding the all-visible state that Set
        // leaves.
        for (int j = 0; j < 4; ++j) record.raster.separations[j].visible = (c.visibleMask >> j) & 1;
        // The gray view only takes effect when exactly one separation is shown, as the cases above
        // expect.
        record.raster.grayFlag = c.gray;
        EXPECT_EQ(c.colour, ConvertCmykPixel(record, c.pixel)) << c.label;
    }
    // The one-bit form mixes the same way: byte 0x81 is cyan, then black.
    Record oneBit;
    ASSERT_EQ(0, oneBit.Set(CMYK | kDepth1, 2, 1, 4));
    // At four bits per pixel the byte holds two pixels: the high nibble 1000 is the first pixel
    // with cyan in its top bit, and the low nibble 0001 is the second with black in its lowest
    // bit.
    unsigned char source = 0x81, out[6] = {};
    ConvertRow(oneBit.raster, out, &source);
    EXPECT_EQ((Rgb{0, 255, 255}), (Rgb{out[2], out[1], out[0]}));
    EXPECT_EQ((Rgb{0, 0, 0}), (Rgb{out[5], out[4], out[3]}));
}

TEST(ConvertRow, SeparationsMixByTheirWeights) {
    struct Slot {
        int index;
        int c, m, y, k;
        bool visible;
    };
    struct Case {
        const char* label;
        std::vector<Slot> slots;
        bool gray;
        std::vector<unsigned char> pixel;
        Rgb colour;
    };
    // Ink is component × weight / 65535 and shows as 255 minus ink: 255 × 32768 / 65535 = 127.5,
    // taken as 127, gives red 128; sums such as 200 + 200 are capped at 255; the lone yellow slot
    // at 102 shows as gray 255 − 102 = 153.
    const Case cases[] = {
        {"no slot used: white", {}, false, {255, 255, 255, 255, 255, 255, 255, 255}, {255, 255, 255}},
        {"half cyan weight at 255 gives 127", {{0, 32768, 0, 0, 0, true}}, false, {255},
         {128, 255, 255}},
        {"full weight at 128 gives 128", {{0, 65535, 0, 0, 0, true}}, false, {128}, {127, 255, 255}},
        {"a spot in slot 5 mixes magenta and yellow",
         {{0, 65535, 0, 0, 0, true}, {5, 0, 65535, 65535, 0, true}}, false,
         {0, 0, 0, 0, 0, 255, 0, 0}, {255, 0, 0}},
        {"sums are capped at 255",
         {{0, 65535, 0, 0, 0, true}, {1, 65535, 0, 0, 0, true}}, false, {200, 200}, {0, 255, 255}},
        {"a hidden slot adds nothing",
         {{0, 65535, 0, 0, 0, false}, {1, 0, 0, 0, 65535, true}}, false, {255, 51}, {204, 204, 204}},
        {"single shown slot as gray",
         {{0, 0, 0, 0, 0, false}, {2, 0, 0, 65535, 0, true}}, true, {255, 0, 102}, {153, 153, 153}},
        {"slots beyond the highest used are not read", {{0, 0, 0, 0, 65535, true}}, false,
         {0, 255, 255, 255, 255, 255, 255, 255}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        Record record;
        // Eight components per pixel, so one pixel is an 8-byte row; the slots start unused, as
        // the first case relies on.
        ASSERT_EQ(0, record.Set(SEP | kDepth8, 1, 1, 8));
        for (const Slot& s : c.slots) {
            SeparationSlot& slot = record.raster.separations[s.index];
            slot.used = 1;
            slot.visible = s.visible;
            slot.cyan = s.c, slot.magenta = s.m, slot.yellow = s.y, slot.black = s.k;
        }
        record.raster.grayFlag = c.gray;
        std::vector<unsigned char> pixel = c.pixel;
        // Padded to eight components so each case need list only the leading ones.
        pixel.resize(8, 0);
        EXPECT_EQ(c.colour, ConvertCmykPixel(record, pixel)) << c.label;
    }
}

TEST(DrawingSizes, NeverZeroRowsPerCallAndClipboardSizesInSixtyFourBits) {
    // 4000-byte rows give 2,000,000 / 4000 = 500 rows per call.
    EXPECT_EQ(2000000 / 4000, RowsPerDrawCall(true, 4000, 4000));
    EXPECT_EQ(1, RowsPerDrawCall(true, 3000000, 3000000));  // a row over 2 MB
    // Differing row sizes, 4004 against 4000, drop to one row per call, as does a false first
    // argument on the next line.
    EXPECT_EQ(1, RowsPerDrawCall(true, 4004, 4000));
    EXPECT_EQ(1, RowsPerDrawCall(false, 4000, 4000));
    // 24 bits × 2,000,000,000 pixels is 6,000,000,000 bytes, beyond 32 bits, so the row size comes
    // back as a 64-bit value.
    EXPECT_EQ(std::int64_t(6000000000), BitmapRowBytes(24, 2000000000));

    Record huge;
    ASSERT_EQ(0, huge.Set(RGB | kDepth8 | LE, 100000, 100000, 300000));
    const ClipboardLayout layout = PlanClipboardDib(huge.raster);
    EXPECT_EQ(24, layout.bitCount);
    EXPECT_EQ(300000, layout.rowSize);
    // 300,000-byte rows × 100,000 rows plus the 40-byte header, about 30 GB.
    const std::uint64_t whole = std::uint64_t(300000) * 100000 + 40;
    // Where size_t is 32 bits the plan reports size 0 rather than a wrapped-around size.
    if (sizeof(std::size_t) == 4) {
        EXPECT_EQ(0u, layout.size) << "30 GB cannot be allocated here";
    } else {
        EXPECT_EQ(whole, layout.size);
    }
    Record palette;
    ASSERT_EQ(0, palette.Set(N | kDepth4, 9, 3, 8));
    const ClipboardLayout small = PlanClipboardDib(palette.raster);
    EXPECT_EQ(4, small.bitCount);
    EXPECT_EQ(16, small.colours);
    // 9 pixels × 4 bits = 36 bits, rounded up to 8 bytes per row; three rows plus 16 palette
    // entries of 4 bytes and the 40-byte header.
    EXPECT_EQ(8u * 3 + 64 + 40, small.size);
}

// Paints every case into a canvas in bands and one row at a time, from a
// raster that ends at an inaccessible page.
TEST(DrawImage, PaintsEveryFormatWithoutReadingPastTheRaster) {
    const int width = 13, height = 9;
    for (const PixelCase& c : AllCases()) {
        Record record;
        std::vector<unsigned char> bytes = BuildRaster(c, width, height);
        const int tight = TightRowBytes(c, width);
        // Rows padded to 4 bytes where the bitmap rows are, tight otherwise:
        // both the banded and the short-row paths are taken.
        for (int stride : {tight, (tight + 3) & ~3}) {
            std::vector<unsigned char> laid = BuildRaster(c, width, height, stride);
            // A guarded copy, so reading even one byte past the last row faults at once.
            GuardedBytes raster(laid);
            ASSERT_EQ(0, record.Set(c.format, width, height, stride, raster.Data()));
            // A two-pixel margin on every side; the margin must keep the canvas's fill colour (1,
            // 2, 3).
            Canvas canvas(width + 4, height + 4);
            DrawImage(record.raster, canvas.Dc(), 2, 2, width, height, 0, 0);
            for (int r = 0; r < height; ++r) {
                for (int x = 0; x < width; ++x) {
                    const Rgb got = canvas.Pixel(x + 2, r + 2);
                    // The tolerance covers formats whose 5-bit channels the platform expands
                    // itself.
                    ASSERT_TRUE(Near(ExpectedAt(c, x, r), got, c.tolerance))
                        << c.label << " stride " << stride << " at " << x << "," << r << ": "
                        << ToString(got) << " for " << ToString(ExpectedAt(c, x, r));
                }
            }
            EXPECT_EQ((Rgb{1, 2, 3}), canvas.Pixel(1, 1)) << c.label << ": drew outside";
            EXPECT_EQ((Rgb{1, 2, 3}), canvas.Pixel(width + 2, height + 2)) << c.label;
        }
    }
}

TEST(DrawImage, APartOfTheImageComesFromTheRightRows) {
    // The index is tied to the table's order, which the label check on the next line confirms.
    const PixelCase& gray = AllCases()[5];  // gray 8 bit: 0, 77, 255
    ASSERT_EQ("gray 8 bit", gray.label);
    const int width = 8, height = 12;
    std::vector<unsigned char> bytes = BuildRaster(gray, width, height);
    Record record;
    ASSERT_EQ(0, record.Set(gray.format, width, height, width, bytes.data()));
    Canvas canvas(4, 5);
    // Paints 3 × 4 pixels taken from source column 2 and page row 5, so canvas pixel (x, r) must
    // show page pixel (x + 2, r + 5).
    DrawImage(record.raster, canvas.Dc(), 0, 0, 3, 4, 2, 5);
    for (int r = 0; r < 4; ++r) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(ExpectedAt(gray, x + 2, r + 5), canvas.Pixel(x, r));
    }
    // Column 3 and row 4 lie just outside the painted area and must keep the fill.
    EXPECT_EQ((Rgb{1, 2, 3}), canvas.Pixel(3, 0));
    EXPECT_EQ((Rgb{1, 2, 3}), canvas.Pixel(0, 4));
}

// A 2000-pixel gray image of 1500 rows is 3 MB: painted in two bands.
TEST(DrawImage, LargeDirectImagesArePaintedInBandsThatMeetExactly) {
    const int width = 2000, height = 1500;
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * height);
    // Memory row i is filled with level i % 251, so neighbouring rows differ and every level fits
    // in a byte.
    for (int i = 0; i < height; ++i) std::memset(&bytes[static_cast<size_t>(i) * width], i % 251, width);
    Record record;
    ASSERT_EQ(0, record.Set(G | kDepth8, width, height, width, bytes.data()));
    Canvas canvas(width, height);
    DrawImage(record.raster, canvas.Dc(), 0, 0, width, height, 0, 0);
    // At 2,000,000 bytes per call, as RowsPerDrawCall shows, 2000-byte rows are painted 1000 rows
    // at a time; rows either side of 500 and 1000 cover the seam from whichever end the bands
    // start.
    for (int r : {0, 499, 500, 501, 999, 1000, 1499}) {
        // The first memory row is the bottom of the page, so page row r is memory row height − 1 −
        // r.
        const int level = (height - 1 - r) % 251;
        EXPECT_EQ((Rgb{level, level, level}), canvas.Pixel(width - 1, r)) << "row " << r;
    }
}

TEST(DrawImage, DrawsNothingAfterARefusedFormat) {
    std::vector<unsigned char> bytes(3 * 4 * 4, 0);
    Record record;
    ASSERT_EQ(0, record.Set(RGB | kDepth8 | LE, 4, 4, 12, bytes.data()));
    // Sixteen bits per component, twice the size: refused, while the record
    // still holds the 24-bit depth; a raster of the new size ends at a guard.
    GuardedBytes bigger(std::vector<unsigned char>(8 * 6 * 8, 0));
    // 8 × 8 pixels at 6 bytes each gives the 48-byte stride; the record keeps the 24-bit depth but
    // stores the new size and is marked unpaintable.
    ASSERT_EQ(-1, record.Set(RGB | kDepth16 | LE, 8, 8, 48, bigger.Data()));
    Canvas canvas(8, 8);
    // Nothing may be painted, so both corners keep the fill colour.
    DrawImage(record.raster, canvas.Dc(), 0, 0, 8, 8, 0, 0);
    EXPECT_EQ((Rgb{1, 2, 3}), canvas.Pixel(0, 0));
    EXPECT_EQ((Rgb{1, 2, 3}), canvas.Pixel(7, 7));
    // An unpaintable record gives no clipboard block either.
    EXPECT_EQ(nullptr, MakeClipboardDib(record.raster));
}

TEST(MakeClipboardDib, HoldsTheWholeImageAsAPackedBitmap) {
    const int width = 11, height = 5;
    for (const PixelCase& c : AllCases()) {
        const int tight = TightRowBytes(c, width);
        // A padded stride shows that the bitmap is repacked into its own rows rather than copied
        // with the raster's stride.
        for (int stride : {tight, tight + 8}) {
            GuardedBytes raster(BuildRaster(c, width, height, stride));
            Record record;
            ASSERT_EQ(0, record.Set(c.format, width, height, stride, raster.Data()));
            HGLOBAL block = MakeClipboardDib(record.raster);
            ASSERT_NE(nullptr, block) << c.label;
            const auto* dib = static_cast<const unsigned char*>(::GlobalLock(block));
            const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
            const int bits = record.raster.header.biBitCount;
            // Palette depths keep their bit count; every deeper format is stored as 24 bits.
            EXPECT_EQ(bits <= 8 ? bits : 24, header->biBitCount) << c.label;
            EXPECT_EQ(height, header->biHeight);
            EXPECT_EQ(header->biClrUsed, header->biClrImportant);
            // The allocated block is exactly the size PlanClipboardDib computes.
            EXPECT_EQ(PlanClipboardDib(record.raster).size, ::GlobalSize(block)) << c.label;
            for (int r = 0; r < height; ++r) {
                for (int x = 0; x < width; ++x) {
                    const Rgb got = pixel_probe::PackedDibPixel(dib, x, r);
                    // The clipboard converts 16-bit pixels itself: exact.
                    ASSERT_EQ(ExpectedAt(c, x, r), got) << c.label << " at " << x << "," << r;
                }
            }
            ::GlobalUnlock(block);
            ::GlobalFree(block);
        }
    }
}

}  // namespace
