// The look of the visual style's horizontal spin buttons, copied for the tab
// strip's scroll buttons: two button images with their frame layout and
// sizing margins, and the glyph colours of the button states. Loaded all or
// nothing: on any missing piece the strip keeps its classic look.
#pragma once

#include "framework/GdiScope.h"

#include <uxtheme.h>

#include <functional>

struct SpinTheme {
    fw::Bitmap left;   // part 4, the "down" button pointing left
    fw::Bitmap right;  // part 3, the "up" button pointing right
    BOOL leftHorizontal = FALSE;
    BOOL rightHorizontal = FALSE;
    MARGINS leftMargins{};
    MARGINS rightMargins{};
    COLORREF glyphColor[4]{};  // normal, hot, pressed, disabled
};

// Loads the spin-button look through the visual-styles library `libraryName`
// for `window`. True when everything was found; `theme` then holds both
// images. `theme.glyphColor` comes in with the current colours: a style with
// font glyphs sets only the first three.
bool LoadSpinTheme(HWND window, const char* libraryName, SpinTheme& theme);

// Glyph colours from an image of four frames (side by side when horizontal,
// else stacked): each frame's first pixel, column by column (row by row),
// that is not `transparent`. False when a frame is wholly transparent.
bool ReadGlyphColours(const std::function<COLORREF(int x, int y)>& pixel, int width, int height,
                      BOOL horizontal, COLORREF transparent, COLORREF colours[4]);
