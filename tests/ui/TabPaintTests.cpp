// Pixel checks of painted strips: PaintStrip draws into a bitmap of ours,
// and a real strip window is read back from the screen.
#include "TabHost.h"
#include "TestSupport.h"
#include "ui/TabPainter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace TabStyle;

const COLORREF kGlyphColours[4] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 210), RGB(90, 90, 90)};

DWORD Sys(int index) { return Rgb(::GetSysColor(index)); }

// A strip state laid out, painted into a 32-bit bitmap and read back.
class Picture {
public:
    Picture(DWORD style, int width, std::vector<int> labels, int sel = -1, int firstVisible = 0) {
        strip.style = style;
        strip.width = width;
        strip.height = 20;
        strip.tabs.resize(labels.size());
        strip.labelWidths = labels;
        strip.sel = sel;
        strip.firstVisible = firstVisible;
        UpdateLayout(strip, LayoutRequest::Recompute, -1);
    }

    Capture Paint() {
        LOGFONTA lf = DefaultTabFont();
        fw::Font font(::CreateFontIndirectA(&lf));
        lf.lfWeight = FW_BOLD;
        fw::Font bold(::CreateFontIndirectA(&lf));
        fw::Bitmap glyphs = CreateGlyphStrip();
        std::vector<fw::Region> regions;
        StripPaint paint;
        paint.strip = &strip;
        for (size_t i = 0; i < strip.tabs.size(); ++i) {
            auto points = TabPolygon(strip.tabs[i].shape, strip.tabs[i].rect, strip.Has(TopSide));
            regions.emplace_back(::CreatePolygonRgn(points.data(), 6, WINDING));
            paint.items.push_back(TabPaintItem{"Tab", regions.back().Get(), static_cast<int>(i) == strip.sel, false});
        }
        paint.font = font.Get();
        paint.boldFont = bold.Get();
        paint.glyphs = glyphs.Get();
        paint.glyphColor = kGlyphColours;
        paint.theme = theme;
        paint.dropMarker = dropMarker;
        paint.dropMarkerX = DropMarkerX(strip, dropIndex);

        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = strip.width;
        info.bmiHeader.biHeight = -strip.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        fw::Bitmap dib(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        fw::MemoryDC dc(::CreateCompatibleDC(nullptr));
        {
            fw::Selection selected(dc.Get(), dib.Get());
            PaintStrip(dc.Get(), paint);
            ::GdiFlush();
        }
        Capture capture;
        capture.width = strip.width;
        capture.height = strip.height;
        const DWORD* p = static_cast<const DWORD*>(bits);
        capture.pixels.assign(p, p + strip.width * strip.height);
        for (DWORD& px : capture.pixels) px &= 0xFFFFFF;
        return capture;
    }

    StripState strip;
    ThemeButtons theme;
    bool dropMarker = false;
    int dropIndex = 0;
};

// x positions of row y that have colour c, as ranges "a-b".
std::string RunsOf(const Capture& c, int y, DWORD colour) {
    std::string runs;
    for (int x = 0; x < c.width; ++x) {
        if (c.At(x, y) != colour) continue;
        int end = x;
        while (end + 1 < c.width && c.At(end + 1, y) == colour) ++end;
        runs += (runs.empty() ? "" : " ") + std::to_string(x) + "-" + std::to_string(end);
        x = end;
    }
    return runs;
}

TEST(TabPaint, BaseLineLeavesAGapUnderTheSelectedTab) {
    const DWORD outline = Sys(COLOR_BTNTEXT);
    // Tabs 0..64, 54..138, 128..182 on a 300-pixel strip without buttons;
    // the base line is row 18.
    Capture selected = Picture(AutoHideButtons | TopSide, 300, {40, 60, 30}, 1).Paint();
    EXPECT_EQ(RunsOf(selected, 18, outline), "0-54 138-299");  // 54: the slanted side's foot
    for (int x = 60; x < 132; ++x) ASSERT_EQ(selected.At(x, 18), Sys(COLOR_WINDOW)) << x;

    Capture none = Picture(AutoHideButtons | TopSide, 300, {40, 60, 30}).Paint();
    EXPECT_EQ(RunsOf(none, 18, outline), "0-299");

    // Without TopSide the tabs hang from a base line in row 1.
    Capture hanging = Picture(AutoHideButtons, 300, {40, 60, 30}, 0).Paint();
    EXPECT_EQ(RunsOf(hanging, 1, outline), "0-0 64-299");

    // Scrolled: the selection hidden leaves no gap; as the edge slice
    // (37..47, behind the 37-pixel button group) the gap is the slice.
    // Row 18 from 0 to 36 is the bottom edge of the button group's box.
    Capture hidden = Picture(AutoHideButtons | TopSide, 150, {40, 60, 30}, 0, 2).Paint();
    EXPECT_EQ(RunsOf(hidden, 18, outline), "0-149");
    Capture slice = Picture(AutoHideButtons | TopSide, 150, {40, 60, 30}, 0, 1).Paint();
    // The gap is the slice, 37..46, crossed at 45 by the slice's slanted side.
    EXPECT_EQ(RunsOf(slice, 18, outline), "0-36 45-45 47-149");
}

TEST(TabPaint, NoTabsShowFaceButtonsAndAnUnbrokenLine) {
    Capture empty = Picture(TopSide, 200, {}).Paint();
    const DWORD face = Sys(COLOR_BTNFACE);
    // The group box's bottom edge (0..36), then the base line.
    EXPECT_EQ(RunsOf(empty, 18, Sys(COLOR_BTNTEXT)), "0-199");
    for (int y = 0; y < 18; ++y) {
        for (int x = 37; x < 200; ++x) ASSERT_EQ(empty.At(x, y), face) << x << "," << y;
    }
    EXPECT_EQ(empty.At(0, 0), Sys(COLOR_BTNTEXT));  // the group box's corner
}

// Ink pixels of a glyph cell are `colour`; the others are not.
void ExpectGlyph(const Capture& c, int x0, int y0, int cell, DWORD colour) {
    static const BYTE bits[7][6] = {
        {0xBD, 0xFB, 0xDF, 0xBD, 0x3C, 0x00}, {0xB9, 0xF3, 0xCF, 0x9D, 0x99, 0x00},
        {0xB1, 0xE3, 0xC7, 0x8D, 0xC3, 0x00}, {0xA3, 0xC7, 0xE3, 0xC5, 0xE7, 0x00},
        {0xB1, 0xE3, 0xC7, 0x8D, 0xC3, 0x00}, {0xB9, 0xF3, 0xCF, 0x9D, 0x99, 0x00},
        {0xBD, 0xFB, 0xDF, 0xBD, 0x3C, 0x00}};
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 8; ++col) {
            const bool ink = (bits[row][cell] & (0x80 >> col)) == 0;
            if (ink) EXPECT_EQ(c.At(x0 + col, y0 + row), colour) << "cell " << cell << " at " << col << "," << row;
            else EXPECT_NE(c.At(x0 + col, y0 + row), colour) << "cell " << cell << " at " << col << "," << row;
        }
    }
}

TEST(TabPaint, GlyphCellsSitInTheirButtonsInTheStateColour) {
    // Previous (1..18) and next (19..36), rows 1..18: glyphs at x + 4, y 6.
    Picture two(TopSide, 200, {40, 60, 30});
    two.strip.buttons.next = BtnPressed;
    Capture c = two.Paint();
    ExpectGlyph(c, 5, 6, 1, Rgb(kGlyphColours[0]));
    ExpectGlyph(c, 23, 6, 2, Rgb(kGlyphColours[2]));

    // Four buttons: first, previous, next, last.
    Capture four = Picture(TopSide | FourButtons, 200, {40, 60, 30}).Paint();
    ExpectGlyph(four, 5, 6, 0, Rgb(kGlyphColours[0]));
    ExpectGlyph(four, 22, 6, 1, Rgb(kGlyphColours[0]));
    ExpectGlyph(four, 40, 6, 2, Rgb(kGlyphColours[0]));
    ExpectGlyph(four, 57, 6, 3, Rgb(kGlyphColours[0]));

    // The close box (1..18) is 17 wide, odd: its glyph sits one pixel
    // further right than a scroll glyph in a box of the same width.
    Picture close(TopSide | CloseButton | AutoHideButtons, 300, {40, 60, 30});
    close.strip.buttons.close = BtnHot;
    ExpectGlyph(close.Paint(), 6, 6, 4, Rgb(kGlyphColours[1]));
}

TEST(TabPaint, ClassicButtonsChangeOnlyWhenPressed) {
    auto buttonPixels = [](int state) {
        Picture p(TopSide, 200, {40, 60, 30});
        p.strip.buttons.prev = state;
        Capture c = p.Paint();
        std::vector<DWORD> box;
        for (int y = 1; y < 18; ++y) {
            for (int x = 1; x < 18; ++x) {
                const DWORD px = c.At(x, y);
                // Leave the glyph out: its colour follows the state.
                if (px != Rgb(kGlyphColours[state - 1])) box.push_back(px);
                else box.push_back(0xFFFFFFFF);
            }
        }
        return box;
    };
    const std::vector<DWORD> normal = buttonPixels(BtnNormal);
    EXPECT_EQ(buttonPixels(BtnHot), normal);
    EXPECT_NE(buttonPixels(BtnPressed), normal);
}

// A four-frame button image, each frame 12 x 10 with a 2-pixel border of
// `border` and a centre of its own colour.
fw::Bitmap FrameImage(bool horizontal, DWORD border, const DWORD centres[4]) {
    const int fw = 12, fh = 10;
    const int w = horizontal ? 4 * fw : fw;
    const int h = horizontal ? fh : 4 * fh;
    fw::MemoryDC dc(::CreateCompatibleDC(nullptr));
    HDC screen = ::GetDC(nullptr);
    fw::Bitmap image(::CreateCompatibleBitmap(screen, w, h));
    ::ReleaseDC(nullptr, screen);
    fw::Selection selected(dc.Get(), image.Get());
    auto colour = [](DWORD rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); };
    for (int f = 0; f < 4; ++f) {
        const int ox = horizontal ? f * fw : 0;
        const int oy = horizontal ? 0 : f * fh;
        for (int y = 0; y < fh; ++y) {
            for (int x = 0; x < fw; ++x) {
                const bool edge = x < 2 || y < 2 || x >= fw - 2 || y >= fh - 2;
                ::SetPixel(dc.Get(), ox + x, oy + y, colour(edge ? border : centres[f]));
            }
        }
    }
    return image;
}

TEST(TabPaint, ThemedButtonsUseTheFrameOfTheirStateStretchedByTheMargins) {
    const DWORD leftCentres[4] = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    const DWORD rightCentres[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    for (bool horizontal : {true, false}) {
        fw::Bitmap left = FrameImage(horizontal, 0x010101, leftCentres);
        fw::Bitmap right = FrameImage(!horizontal, 0x020202, rightCentres);
        Picture p(TopSide, 200, {40, 60, 30});
        p.theme.left = left.Get();
        p.theme.right = right.Get();
        p.theme.leftHorizontal = horizontal;
        p.theme.rightHorizontal = !horizontal;
        p.theme.leftMargins = MARGINS{2, 2, 2, 2};
        p.theme.rightMargins = MARGINS{2, 2, 2, 2};
        p.strip.buttons.prev = BtnPressed;
        p.strip.buttons.next = BtnHot;
        Capture c = p.Paint();
        // Previous: box 1..18 x 1..18 from the left image's pressed frame.
        EXPECT_EQ(c.At(1, 1), 0x010101u);
        EXPECT_EQ(c.At(17, 17), 0x010101u);
        EXPECT_EQ(c.At(4, 3), leftCentres[2]);
        EXPECT_EQ(c.At(15, 15), leftCentres[2]);
        // Next: box 19..36 from the right image's hot frame.
        EXPECT_EQ(c.At(19, 1), 0x020202u);
        EXPECT_EQ(c.At(33, 15), rightCentres[1]);
        EXPECT_EQ(c.At(35, 17), 0x020202u);
        // The glyph stays on top.
        ExpectGlyph(c, 5, 6, 1, Rgb(kGlyphColours[2]));
    }
}

TEST(TabPaint, DropMarkerIsASmallTriangleAtTheTop) {
    Picture plain(AutoHideButtons | TopSide, 300, {40, 60, 30});
    Picture marked(AutoHideButtons | TopSide, 300, {40, 60, 30});
    marked.dropMarker = true;
    marked.dropIndex = 1;  // before tab 1: x = 64 - 5 - 3 = 56
    const Capture before = plain.Paint();
    const Capture after = marked.Paint();
    const DWORD outline = Sys(COLOR_BTNTEXT);
    // Rows 1..4 from x + row to x + 6 - row; nothing else changes.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 300; ++x) {
            const bool triangle = y >= 1 && y <= 4 && x >= 56 + y - 1 && x <= 62 - (y - 1);
            if (triangle) EXPECT_EQ(after.At(x, y), outline) << x << "," << y;
            else EXPECT_EQ(after.At(x, y), before.At(x, y)) << x << "," << y;
        }
    }
    marked.strip.width = 170;
    marked.dropIndex = 3;  // after the last tab, held 7 pixels from the end
    EXPECT_EQ(marked.Paint().At(163, 1), outline);
}

TEST(TabPaint, TurningMovesTheLeftEndToTheBottom) {
    // 3 x 2: a b c / d e f  ->  2 x 3: c f / b e / a d
    const std::vector<DWORD> turned = TurnAnticlockwise({1, 2, 3, 4, 5, 6}, 3, 2);
    EXPECT_EQ(turned, (std::vector<DWORD>{3, 6, 2, 5, 1, 4}));
}

std::string ArtefactPath(const std::string& name) { return testing_support::TestDir() + "\\" + name; }

TEST(TabPaint, VerticalStripIsTheHorizontalPictureTurned) {
    TabHost host(Vertical | TopSide | AutoHideButtons, 20, 200);
    CCustomTabCtrl& strip = host.Strip();
    strip.InsertItem(0, "One", 0);
    strip.InsertItem(1, "Two", 0);
    strip.SetCurSel(0);
    ::UpdateWindow(strip.GetSafeHwnd());
    Pump(100);
    Capture c = CaptureWindow(strip.GetSafeHwnd());
    ASSERT_EQ(c.width, 20);
    ASSERT_EQ(c.height, 200);
    SavePng(c, ArtefactPath("vertical-strip.png"));
    // The base line (strip row 18) is column 18; the selected first tab
    // starts at the bottom, so the gap is at the bottom end.
    const DWORD outline = Sys(COLOR_BTNTEXT);
    const int tabLength = strip.GetItem(0)->m_rect.right;
    EXPECT_EQ(c.At(18, 10), outline);
    EXPECT_EQ(c.At(18, 200 - tabLength - 2), outline);
    EXPECT_NE(c.At(18, 200 - tabLength / 2), outline);
    // A click low on the strip hits the first tab.
    host.Click(POINT{10, 200 - tabLength / 2});
    EXPECT_EQ(host.TakeSequence(), (std::vector<std::pair<int, int>>{{NM_CLICK, 0}}));
}

TEST(TabPaint, ScreenshotOfANarrowStripWithScrollAndCloseButtons) {
    TabHost host(TopSide | EqualWidth | AutoHideButtons | CloseButton | FourButtons, 260, 20);
    CCustomTabCtrl& strip = host.Strip();
    for (const char* label : {"Optimization", "Description", "Security", "Fonts", "Colours"}) {
        strip.InsertItem(strip.GetItemCount(), label, 0);
    }
    strip.SetCurSel(2);
    ::UpdateWindow(host.Window());
    Pump(100);
    const Capture shot = CaptureWindow(host.Window());
    ASSERT_TRUE(SavePng(shot, ArtefactPath("narrow-strip.png")));
    EXPECT_EQ(strip.Buttons().first, BtnNormal);
    EXPECT_EQ(strip.Buttons().close, BtnNormal);

    TabHost wide(TopSide | EqualWidth | AutoHideButtons, 420, 20);
    for (const char* label : {"Optimization", "Description", "Security"}) {
        wide.Strip().InsertItem(wide.Strip().GetItemCount(), label, 0);
    }
    wide.Strip().SetCurSel(1);
    ::UpdateWindow(wide.Window());
    Pump(100);
    ASSERT_TRUE(SavePng(CaptureWindow(wide.Window()), ArtefactPath("wide-strip.png")));
}

}  // namespace
