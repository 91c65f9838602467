// The arithmetic of the image window: scrolling, the adaptive refresh
// interval, the stored placement and the typed form of dropped files. Plain
// functions; the window code calls them.
#pragma once

#include <string>

// Scroll requests, as in the low word of WM_HSCROLL and WM_VSCROLL.
enum ScrollRequest {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
};

// How far a scroll request moves the view, clamped so that the position stays
// within 0 to `maximum`. `client` is the shown part of the image along the
// axis; `thumb` the thumb position for the thumb requests. Top and bottom
// apply to the vertical axis only.
int ScrollStep(bool vertical, int request, int thumb, int position, int maximum, int client);

// The thumb position of a thumb request. The message carries only its low
// 16 bits (`messageThumb`, read unsigned, so that rows from 32768 to 65535
// are not taken for negative ones); the scroll bar's 32-bit track position
// (`trackPosition`, from GetScrollInfo) is taken when its low 16 bits agree,
// as they do while the user drags the thumb. A request sent by a program,
// whose track position is the bar's resting one, gets its 16-bit value.
int ThumbPosition(unsigned messageThumb, int trackPosition);

// The new refresh interval (in timer ticks) after a repaint that took
// `elapsedMs`: grows at once to about ten painting times, shrinks by half
// when painting has become much faster.
int AdaptRefreshInterval(int interval, int elapsedMs, int tickMs);

// Milliseconds from one wall-clock reading to the next, from their seconds
// and milliseconds; a minute boundary in between is allowed for.
int ElapsedMs(int seconds0, int ms0, int seconds1, int ms1);

// "x y width height", and back. Parsing fails unless all four are there.
std::string FormatPlacement(int x, int y, int width, int height);
bool ParsePlacement(const char* text, int& x, int& y, int& width, int& height);

// What a dropped file types into the engine: "\r(" + the name with forward
// slashes + ") run\r". Names are first cut to 79 characters, as the drop
// handler's 80-byte buffer holds them.
std::string DroppedFileCommand(const char* name);

// The title file beside the executable: its path with the extension replaced
// by ".ini"; empty when the path has no '.' at an index below 256.
std::string TitleFilePath(const std::string& executablePath);
