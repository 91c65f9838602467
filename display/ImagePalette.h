// Painting the display raster and copying it to the clipboard: the platform
// side of the raster formats.
#pragma once

#include "display/DisplayFormat.h"

#include <windows.h>

// A logical palette of the record's colours-used entries, or null when the
// format has none or the palette cannot be made.
HPALETTE CreateImagePalette(const ImageRaster& record);

// Paints `rows` rows of `width` pixels from image column sourceX and row
// sourceY (counted from the top of the page) at (destX, destY). Nothing is
// drawn while the last format was refused.
void DrawImage(const ImageRaster& record, HDC dc, int destX, int destY, int width, int rows,
               int sourceX, int sourceY);

// A movable global block with a packed bitmap of the whole image, or null
// when it cannot be allocated (or the last format was refused).
HGLOBAL MakeClipboardDib(const ImageRaster& record);
