/*
 * Draws the tab strip in strip coordinates. PaintStrip fills the background, draws every visible
 * unselected tab and then the selected one on top, covers the button group with a white box, draws
 * the buttons, then the base line and the drop marker. A button face is either one frame of a
 * visual-style image, which DrawThemedButton stretches as a nine-part grid, or a classic
 * push-button frame. The glyphs on the buttons are 8 x 7 cells of a monochrome strip, which
 * DrawGlyph lays on in colour. TurnAnticlockwise and CopyTurned turn a finished horizontal picture
 * for a vertical strip.
 */
#include "ui/TabPainter.h"

namespace {

// Six 8 x 7 cells, rows of six bytes; a 0 bit is ink, a 1 bit transparent.
const BYTE kGlyphBits[7][6] = {
    {0xBD, 0xFB, 0xDF, 0xBD, 0x3C, 0x00},
    {0xB9, 0xF3, 0xCF, 0x9D, 0x99, 0x00},
    {0xB1, 0xE3, 0xC7, 0x8D, 0xC3, 0x00},
    {0xA3, 0xC7, 0xE3, 0xC5, 0xE7, 0x00},
    {0xB1, 0xE3, 0xC7, 0x8D, 0xC3, 0x00},
    {0xB9, 0xF3, 0xCF, 0x9D, 0x99, 0x00},
    {0xBD, 0xFB, 0xDF, 0xBD, 0x3C, 0x00},
};

// Leaves the pen position at `to`; LineTo leaves out the end pixel itself.
void Line(HDC dc, POINT from, POINT to) {
    ::MoveToEx(dc, from.x, from.y, nullptr);
    ::LineTo(dc, to.x, to.y);
}

bool IsEdge(TabShape shape) { return shape == TabShape::EdgeSelected || shape == TabShape::Edge; }

// The background of one button: the chosen visual-style image, or the
// classic push-button frame.
void DrawButtonFace(HDC dc, RECT box, HBITMAP image, BOOL horizontal, const MARGINS& margins,
                    int state, int frameLeftShift) {
    // With an image, states 1 to 4 pick frames 0 to 3. The classic frame widens to the left by
    // frameLeftShift. The next button passes 1, so with bs = 17 and x0 = 0 its box 19..36 becomes
    // 18..36 and meets the previous button, which ends at 18. Themed faces keep the one-pixel gap.
    if (image) {
        DrawThemedButton(dc, box, image, horizontal, margins, state - 1);
        return;
    }
    box.left -= frameLeftShift;
    UINT frame = DFCS_BUTTONPUSH | (state == BtnPressed ? DFCS_PUSHED : 0);
    ::DrawFrameControl(dc, &box, DFC_BUTTON, frame);
}

// margins is never null; NoImage points at the left margins, which are not read when the image is
// null.
struct ImageChoice {
    HBITMAP image;
    BOOL horizontal;
    const MARGINS* margins;
};

ImageChoice LeftImage(const ThemeButtons& t) { return {t.left, t.leftHorizontal, &t.leftMargins}; }
ImageChoice RightImage(const ThemeButtons& t) { return {t.right, t.rightHorizontal, &t.rightMargins}; }
ImageChoice NoImage(const ThemeButtons& t) { return {nullptr, FALSE, &t.leftMargins}; }

// Left-pointing buttons (first, previous) prefer the left image; under a
// right-to-left layout the right one.
ImageChoice LeftPointing(const ThemeButtons& t, bool rtl) {
    if (rtl && t.right) return RightImage(t);
    if (t.left) return LeftImage(t);
    return NoImage(t);
}

ImageChoice RightPointing(const ThemeButtons& t, bool rtl) {
    if (rtl && t.left) return LeftImage(t);
    if (t.right) return RightImage(t);
    return NoImage(t);
}

void DrawScrollButton(HDC dc, const StripPaint& paint, RECT box, int state, ImageChoice image,
                      int cell, int frameLeftShift) {
    DrawButtonFace(dc, box, image.image, image.horizontal, *image.margins, state, frameLeftShift);
    // The glyph is centred: a 17-pixel box puts it 4 pixels in, (17 - 8) / 2.
    const int bw = box.right - box.left;
    const int bh = box.bottom - box.top;
    DrawGlyph(dc, POINT{box.left + (bw - 8) / 2, box.top + (bh - 7) / 2}, cell,
              paint.glyphColor[state - 1], paint.glyphs);
}

void DrawButtons(HDC dc, const StripPaint& paint, int gx) {
    const StripState& strip = *paint.strip;
    const int w = strip.width;
    const int h = strip.height;
    const int bs = strip.ButtonSize();
    const bool topSide = strip.Has(TabStyle::TopSide);
    const bool right = strip.Has(TabStyle::ButtonsRight);
    const ButtonStates& b = strip.buttons;
    const ThemeButtons& theme = paint.theme;
    // The boxes stop one pixel short of the base line's row (h - 2 with TopSide, 1 otherwise), so
    // the line never runs through a button.
    const int y0 = topSide ? 1 : 2;
    const int y1 = topSide ? h - 2 : h - 1;
    int x0 = gx;

    // The close box takes the right end of the strip with ButtonsRight, else the left end, and in
    // that case the scroll buttons start bs further on.
    if (b.close != BtnAbsent) {
        RECT box = right ? RECT{w - bs - 1, y0, w - 1, y1} : RECT{1, y0, bs + 1, y1};
        if (!right) x0 = bs;
        ImageChoice image = NoImage(theme);
        // Right image when right-to-left and ButtonsRight differ, else the left image, else none.
        if (paint.rtl != right && theme.right) image = RightImage(theme);
        else if (theme.left) image = LeftImage(theme);
        DrawButtonFace(dc, box, image.image, image.horizontal, *image.margins, b.close, 0);
        const int bw = box.right - box.left;
        const int bh = box.bottom - box.top;
        // bw % 2 moves the glyph one more pixel right in an odd-width box.
        DrawGlyph(dc, POINT{box.left + (bw - 8) / 2 + bw % 2, box.top + (bh - 7) / 2},
                  paint.rtl ? GlyphPrev : GlyphClose, paint.glyphColor[b.close - 1], paint.glyphs);
    }

    // Previous and next are present together, so no previous means no scroll buttons at all.
    if (b.prev == BtnAbsent) return;
    // ButtonUnits counts close too: close with previous and next makes 3, so 4 or more means first
    // and last are there.
    const bool four = ButtonUnits(b) >= 4;
    // Right-to-left takes the cells two places further along the strip.
    const int shift = paint.rtl ? 2 : 0;  // right-to-left glyph cells
    if (four) {
        RECT first{x0 + 1, y0, x0 + bs + 1, y1};
        RECT prev{x0 + bs + 1, y0, x0 + 2 * bs + 1, y1};
        // Only previous and next have a one-pixel gap between them.
        RECT next{x0 + 2 * bs + 2, y0, x0 + 3 * bs + 2, y1};
        RECT last{x0 + 3 * bs + 2, y0, x0 + 4 * bs + 2, y1};
        DrawScrollButton(dc, paint, first, b.first, LeftPointing(theme, paint.rtl), GlyphFirst + shift, 0);
        DrawScrollButton(dc, paint, last, b.last, RightPointing(theme, paint.rtl), GlyphLast + shift, 0);
        DrawScrollButton(dc, paint, prev, b.prev, LeftPointing(theme, paint.rtl), GlyphPrev + shift, 0);
        DrawScrollButton(dc, paint, next, b.next, RightPointing(theme, paint.rtl), GlyphNext + shift, 1);
    } else {
        RECT prev{x0 + 1, y0, x0 + bs + 1, y1};
        RECT next{x0 + bs + 2, y0, x0 + 2 * bs + 2, y1};
        DrawScrollButton(dc, paint, prev, b.prev, LeftPointing(theme, paint.rtl), GlyphPrev + shift, 0);
        DrawScrollButton(dc, paint, next, b.next, RightPointing(theme, paint.rtl), GlyphNext + shift, 1);
    }
}

// groupWidth is 0 without buttons. The line runs along the strip beside the group, on the side
// away from it.
void DrawBaseLine(HDC dc, const StripPaint& paint, int groupWidth) {
    const StripState& strip = *paint.strip;
    const int y = strip.Has(TabStyle::TopSide) ? strip.height - 2 : 1;
    int from = groupWidth;
    int to = strip.width;
    if (strip.Has(TabStyle::ButtonsRight)) {
        from = 0;
        to = strip.width - groupWidth;
    }
    // A visible selected tab leaves a gap from its left to its right edge, so its base opens into
    // the strip; a hidden or missing selection gets one unbroken line.
    const bool gap = strip.sel >= 0 && strip.sel < strip.Count() &&
                     strip.tabs[static_cast<size_t>(strip.sel)].shape != TabShape::Hidden;
    if (!gap) {
        Line(dc, POINT{from, y}, POINT{to, y});
        return;
    }
    const RECT& selected = strip.tabs[static_cast<size_t>(strip.sel)].rect;
    Line(dc, POINT{from, y}, POINT{selected.left, y});
    Line(dc, POINT{selected.right, y}, POINT{to, y});
}

void DrawDropMarker(HDC dc, int x) {
    // Four rows of 7, 5, 3 and 1 pixels, from y 1 to 4, make a triangle 7 pixels wide, drawn with
    // the outline pen that PaintStrip has selected.
    for (int row = 0; row < 4; ++row) Line(dc, POINT{x + row, 1 + row}, POINT{x + 7 - row, 1 + row});
}

}  // namespace

// Rows of 6 bytes are 48 pixels and already end on the even-byte boundary that CreateBitmap
// expects for monochrome rows, so the table is read as it stands.
fw::Bitmap CreateGlyphStrip() { return fw::Bitmap(::CreateBitmap(48, 7, 1, 1, kGlyphBits)); }

void PaintStrip(HDC dc, const StripPaint& paint) {
    const StripState& strip = *paint.strip;
    const int w = strip.width;
    const int h = strip.height;
    const int bs = strip.ButtonSize();
    const bool topSide = strip.Has(TabStyle::TopSide);
    const int n = ButtonUnits(strip.buttons);

    RECT all{0, 0, w, h};
    ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));

    // The group is n buttons plus 3 pixels wide: with h = 20, bs is 17 and three buttons make 54.
    // It stops one pixel short of the strip's edge on the base line's side.
    RECT group = topSide ? RECT{0, 0, n * bs + 3, h - 1} : RECT{0, 1, n * bs + 3, h};
    if (n == 0) SetRectEmpty(&group);
    int gx = 0;
    // With ButtonsRight the group moves to the right end, and gx, its left edge, is where
    // DrawButtons starts.
    if (strip.Has(TabStyle::ButtonsRight)) {
        gx = w - (group.right - group.left);
        OffsetRect(&group, gx, 0);
    }

    for (int i = 0; i < strip.Count(); ++i) {
        const TabGeometry& tab = strip.tabs[static_cast<size_t>(i)];
        const TabPaintItem& item = paint.items[static_cast<size_t>(i)];
        // The selected tab is skipped here and drawn last in bold, so its outline lies over its
        // neighbours'.
        if (tab.shape == TabShape::Hidden || item.selected) continue;
        DrawTab(dc, tab, item, item.highlighted ? paint.boldFont : paint.font, topSide, paint.rtl);
    }
    if (strip.sel >= 0 && strip.sel < strip.Count()) {
        const TabGeometry& tab = strip.tabs[static_cast<size_t>(strip.sel)];
        if (tab.shape != TabShape::Hidden) {
            DrawTab(dc, tab, paint.items[static_cast<size_t>(strip.sel)], paint.boldFont, topSide,
                    paint.rtl);
        }
    }

    fw::Pen outline(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT)));
    fw::Selection pen(dc, outline.Get());
    // Because it is drawn after the tabs, the white box hides any tab placed behind the button
    // group.
    if (strip.buttons.close != BtnAbsent || strip.buttons.prev != BtnAbsent) {
        fw::Selection brush(dc, ::GetStockObject(WHITE_BRUSH));
        ::Rectangle(dc, group.left, group.top, group.right, group.bottom);
    }
    DrawButtons(dc, paint, gx);
    // The same width as the group rectangle, or 0 without buttons.
    DrawBaseLine(dc, paint, n ? n * bs + 3 : 0);
    if (paint.dropMarker) DrawDropMarker(dc, paint.dropMarkerX);
}

// Edge shapes get only their one slanted side. The others are a trapezoid narrower away from the
// base. For a rect from 10 to 90 that is 16 high, h2 is 8 and the points run (10, base), (18,
// far), (82, far), (90, base). Both slants are black. The far side is drawn in shadow, as is a
// line one pixel inside the right slant, which is left off for the selected tab. The label sits
// between the slants, 2 pixels in from top and bottom.
void DrawTab(HDC dc, const TabGeometry& geometry, const TabPaintItem& item, HFONT font,
             bool topSide, bool rtl) {
    const RECT& r = geometry.rect;
    const LONG L = r.left, T = r.top, R = r.right, B = r.bottom;
    const LONG h2 = (B - T) / 2;
    // Selected and highlighted tabs take window colours, the others button colours.
    const bool bright = item.selected || item.highlighted;
    const COLORREF fill = ::GetSysColor(bright ? COLOR_WINDOW : COLOR_BTNFACE);
    const COLORREF text = ::GetSysColor(bright ? COLOR_WINDOWTEXT : COLOR_BTNTEXT);

    fw::Brush brush(::CreateSolidBrush(fill));
    fw::Pen black(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT)));
    fw::Pen shadow(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)));
    // The region, when given, is filled first so the outline lies on top of it.
    if (item.region) ::FillRgn(dc, item.region, brush.Get());

    fw::Selection pen(dc, black.Get());
    if (IsEdge(geometry.shape)) {
        const POINT a = topSide ? POINT{L, T} : POINT{L, B};
        const POINT b = topSide ? POINT{L + h2, B} : POINT{L + h2, T};
        Line(dc, a, b);
        if (!item.selected) {
            ::SelectObject(dc, shadow.Get());
            Line(dc, POINT{a.x - 1, a.y}, POINT{b.x - 1, b.y});
            ::SelectObject(dc, black.Get());
        }
        return;
    }

    const LONG base = topSide ? B : T;
    const LONG peak = topSide ? T : B;
    const POINT a{L, base}, b{L + h2, peak}, c{R - h2, peak}, d{R, base};
    Line(dc, a, b);
    ::SelectObject(dc, shadow.Get());
    Line(dc, b, c);
    if (!item.selected) Line(dc, POINT{c.x - 1, c.y}, POINT{d.x - 1, d.y});
    ::SelectObject(dc, black.Get());
    Line(dc, c, d);

    fw::Selection labelFont(dc, font);
    const COLORREF oldBack = ::SetBkColor(dc, fill);
    const COLORREF oldText = ::SetTextColor(dc, text);
    RECT box{L + h2, T + 2, R - h2, B - 2};
    ::DrawTextA(dc, item.label, -1, &box,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | (rtl ? DT_RTLREADING : 0));
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
}

void DrawGlyph(HDC dc, POINT at, int cell, COLORREF colour, HBITMAP glyphs) {
    // If any of the three objects cannot be made, nothing is drawn.
    fw::MemoryDC cellDC(::CreateCompatibleDC(dc));
    fw::MemoryDC colourDC(::CreateCompatibleDC(dc));
    fw::Bitmap coloured(::CreateCompatibleBitmap(dc, 8, 7));
    if (!cellDC || !colourDC || !coloured) return;
    fw::Selection strip(cellDC.Get(), glyphs);
    fw::Selection target(colourDC.Get(), coloured.Get());

    // Ink becomes the glyph colour, the rest white.
    ::SetTextColor(colourDC.Get(), colour);
    ::SetBkColor(colourDC.Get(), RGB(255, 255, 255));
    ::BitBlt(colourDC.Get(), 0, 0, 8, 7, cellDC.Get(), cell * 8, 0, SRCCOPY);

    // XOR, mask, XOR: ink pixels take the colour, the others stay as they are.
    const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
    // A monochrome source is turned to colour with 0 bits as the text colour and 1 bits as the
    // background. That gives the first blit its glyph colour and white, and with these settings
    // the mask blit gives black and white. After the first XOR and the AND, ink pixels are 0, so
    // the second XOR gives them the colour. Transparent pixels are XORed with white twice and come
    // back unchanged.
    const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
    ::BitBlt(dc, at.x, at.y, 8, 7, colourDC.Get(), 0, 0, SRCINVERT);
    ::BitBlt(dc, at.x, at.y, 8, 7, cellDC.Get(), cell * 8, 0, SRCAND);
    ::BitBlt(dc, at.x, at.y, 8, 7, colourDC.Get(), 0, 0, SRCINVERT);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
}

void DrawThemedButton(HDC dc, const RECT& rect, HBITMAP image, BOOL horizontal,
                      const MARGINS& margins, int frame) {
    BITMAP info{};
    // Nothing is drawn without an image whose size can be read.
    if (!image || !::GetObjectA(image, sizeof info, &info)) return;
    fw::MemoryDC source(::CreateCompatibleDC(dc));
    if (!source) return;
    fw::Selection selected(source.Get(), image);

    const int W = info.bmWidth, Hh = info.bmHeight;
    int sx = 0, sy = 0, sw = W, sh = Hh;
    if (horizontal) {
        // Picks one of four equal slices, and integer division spreads any remainder. An 82-wide
        // image gives frames starting at 0, 20, 41 and 61, so frame 2 is 20 wide.
        sx = frame * W / 4;
        sw = (frame + 1) * W / 4 - sx;
    } else {
        sy = frame * Hh / 4;
        sh = (frame + 1) * Hh / 4 - sy;
    }
    // Corners are copied unscaled. The top and bottom edges stretch across, the side edges stretch
    // down and the centre stretches both ways. The margins have to fit inside both the slice and
    // rect.
    const int ml = margins.cxLeftWidth, mr = margins.cxRightWidth;
    const int mt = margins.cyTopHeight, mb = margins.cyBottomHeight;
    const int dx = rect.left, dy = rect.top;
    const int dw = rect.right - rect.left, dh = rect.bottom - rect.top;
    HDC s = source.Get();

    // Corners 1:1.
    ::BitBlt(dc, dx, dy, ml, mt, s, sx, sy, SRCCOPY);
    ::BitBlt(dc, dx + dw - mr, dy, mr, mt, s, sx + sw - mr, sy, SRCCOPY);
    ::BitBlt(dc, dx, dy + dh - mb, ml, mb, s, sx, sy + sh - mb, SRCCOPY);
    ::BitBlt(dc, dx + dw - mr, dy + dh - mb, mr, mb, s, sx + sw - mr, sy + sh - mb, SRCCOPY);
    // Edges and centre stretched.
    ::StretchBlt(dc, dx + ml, dy, dw - ml - mr, mt, s, sx + ml, sy, sw - ml - mr, mt, SRCCOPY);
    ::StretchBlt(dc, dx + ml, dy + dh - mb, dw - ml - mr, mb, s, sx + ml, sy + sh - mb, sw - ml - mr,
                 mb, SRCCOPY);
    ::StretchBlt(dc, dx, dy + mt, ml, dh - mt - mb, s, sx, sy + mt, ml, sh - mt - mb, SRCCOPY);
    ::StretchBlt(dc, dx + dw - mr, dy + mt, mr, dh - mt - mb, s, sx + sw - mr, sy + mt, mr,
                 sh - mt - mb, SRCCOPY);
    ::StretchBlt(dc, dx + ml, dy + mt, dw - ml - mr, dh - mt - mb, s, sx + ml, sy + mt,
                 sw - ml - mr, sh - mt - mb, SRCCOPY);
}

// Output row y, column x takes source row x, column w - 1 - y. Source rows ABC and DEF (w = 3, h =
// 2) give result rows CF, BE and AD. pixels must hold w * h entries.
std::vector<DWORD> TurnAnticlockwise(const std::vector<DWORD>& pixels, int w, int h) {
    std::vector<DWORD> turned(pixels.size());
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < h; ++x) {
            turned[static_cast<size_t>(y * h + x)] = pixels[static_cast<size_t>(x * w + (w - 1 - y))];
        }
    }
    return turned;
}

namespace {

// A negative height makes rows run from the top, matching the order in the vectors; 32-bit rows
// need no padding.
BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

void CopyTurned(HDC dc, HBITMAP bitmap, int w, int h) {
    std::vector<DWORD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    BITMAPINFO source = TopDown32(w, h);
    // Nothing is drawn unless all h rows are read.
    if (::GetDIBits(dc, bitmap, 0, static_cast<UINT>(h), pixels.data(), &source, DIB_RGB_COLORS) != h) return;
    const std::vector<DWORD> turned = TurnAnticlockwise(pixels, w, h);
    // The turned picture is h wide and w high.
    BITMAPINFO target = TopDown32(h, w);
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(h), static_cast<DWORD>(w), 0, 0, 0,
                        static_cast<UINT>(w), turned.data(), &target, DIB_RGB_COLORS);
}
