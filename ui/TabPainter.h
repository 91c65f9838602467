// Drawing of the tab strip in strip coordinates on any device context: the
// tabs, the button group with its glyphs, the base line with the gap under
// the selected tab and the drop marker. The control composes the picture in
// a memory bitmap with PaintStrip and copies it to the screen in one step.
#pragma once

#include "framework/GdiScope.h"
#include "ui/TabLayout.h"

#include <uxtheme.h>

#include <vector>

// Button images of the visual style (null when the classic look is used).
struct ThemeButtons {
    HBITMAP left = nullptr;   // the "down" spin button, pointing left
    HBITMAP right = nullptr;  // the "up" spin button, pointing right
    BOOL leftHorizontal = FALSE;
    BOOL rightHorizontal = FALSE;
    MARGINS leftMargins{};
    MARGINS rightMargins{};
};

// What one tab needs besides its geometry.
struct TabPaintItem {
    const char* label = "";
    HRGN region = nullptr;
    bool selected = false;
    bool highlighted = false;
};

struct StripPaint {
    const StripState* strip = nullptr;
    std::vector<TabPaintItem> items;  // parallel to strip->tabs
    HFONT font = nullptr;
    HFONT boldFont = nullptr;
    HBITMAP glyphs = nullptr;
    const COLORREF* glyphColor = nullptr;  // four entries: normal, hot, pressed, disabled
    ThemeButtons theme;
    bool rtl = false;
    bool dropMarker = false;
    int dropMarkerX = 0;
};

// Glyph cells of the strip: first, previous, next, last, close, solid.
enum GlyphCell : int { GlyphFirst = 0, GlyphPrev, GlyphNext, GlyphLast, GlyphClose, GlyphSolid };

// The 48 x 7 monochrome glyph strip.
fw::Bitmap CreateGlyphStrip();

// Paints the whole strip into `dc`, whose drawing surface is at least the
// strip's width by its height.
void PaintStrip(HDC dc, const StripPaint& paint);

void DrawTab(HDC dc, const TabGeometry& geometry, const TabPaintItem& item, HFONT font,
             bool topSide, bool rtl);

// One 8 x 7 glyph at `at` in `colour`; pixels under transparent bits keep
// what was there.
void DrawGlyph(HDC dc, POINT at, int cell, COLORREF colour, HBITMAP glyphs);

// One button background from a four-frame visual-style image, stretched into
// `rect` as a nine-part grid with the sizing margins.
void DrawThemedButton(HDC dc, const RECT& rect, HBITMAP image, BOOL horizontal,
                      const MARGINS& margins, int frame);

// A picture of w x h 32-bit pixels (rows from the top) turned a quarter turn
// anticlockwise into h x w: its left end comes to the bottom, its top to the
// left side.
std::vector<DWORD> TurnAnticlockwise(const std::vector<DWORD>& pixels, int w, int h);

// Copies the w x h picture `bitmap` (selected into no context) turned to
// `dc` at (0, 0), as a vertical strip shows it.
void CopyTurned(HDC dc, HBITMAP bitmap, int w, int h);
