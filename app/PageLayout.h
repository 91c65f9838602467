// Where the option pages, the tab strip and the dialog go: integer
// arithmetic in pixels, on rectangles taken while the dialog still stands at
// its template position.
#pragma once

#include <windows.h>

// The strip's rectangle (screen coordinates) and the system metrics used.
struct PageLayoutInput {
    RECT strip;
    int captionHeight;  // SM_CYCAPTION
    int borderWidth;    // SM_CXBORDER
};

// Top-left corner of every page: the strip's left edge, and its bottom less
// the caption height and one pixel.
POINT PageOrigin(const PageLayoutInput& in);

// The strip moved up by the caption height and made as wide as the pages.
RECT StripPlacement(const PageLayoutInput& in, int pageWidth);

// The dialog's new window rectangle, given its client rectangle in screen
// coordinates: as wide as the pages plus ten border widths, and 30 pixels
// taller than its client area was.
RECT DialogPlacement(const PageLayoutInput& in, const RECT& clientOnScreen, int pageWidth);
