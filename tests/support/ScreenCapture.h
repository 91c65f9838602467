// Pictures of what the screen shows, for the tests that look at windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace screen_capture {

// Saves a rectangle of the screen (screen coordinates) as a 24-bit BMP file;
// `path` is UTF-8.
bool SaveScreenRect(const RECT& rect, const std::string& path);

// The client area of `window` in screen coordinates.
RECT ClientRectOnScreen(HWND window);

// A checksum of the pixels of a screen rectangle: equal pictures, equal sums.
std::uint32_t ScreenRectChecksum(const RECT& rect);

}  // namespace screen_capture
