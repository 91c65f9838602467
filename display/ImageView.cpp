/*
 * Pure helpers the window code calls for scrolling, refresh timing, placement text, dropped files
 * and the title file path; none of them touches window state.
 */
#include "display/ImageView.h"

#include <algorithm>
#include <cstdio>

int ScrollStep(bool vertical, int request, int thumb, int position, int maximum, int client) {
    int d = 0;
    switch (request) {
    case kScrollLineUp: d = -(client / 16); break;
    case kScrollLineDown: d = client / 16; break;
    case kScrollPageUp: d = std::min(-client, -1); break;
    case kScrollPageDown: d = std::max(client, 1); break;
    case kScrollThumbPosition:
    case kScrollThumbTrack: d = thumb - position; break;
    case kScrollTop: d = vertical ? -position : 0; break;
    case kScrollBottom: d = vertical ? maximum - position : 0; break;
    default: break;
    }
    // Example: at position 90 with maximum 100 and client 160, a page down gives d = 160, which is
    // clamped to 10.
    return std::max(-position, std::min(d, maximum - position));
}

int ThumbPosition(unsigned messageThumb, int trackPosition) {
    const unsigned low = messageThumb & 0xFFFFu;
    // Example: a track position of 70000 has low bits 4464, so a message thumb of 4464 gives 70000
    // and any other value gives its own 16 bits.
    if (trackPosition >= 0 && (static_cast<unsigned>(trackPosition) & 0xFFFFu) == low) {
        return trackPosition;
    }
    return static_cast<int>(low);
}

int AdaptRefreshInterval(int interval, int elapsedMs, int tickMs) {
    // Example: a 20 ms paint with a 100 ms tick gives n = 3. An interval of 20 then shrinks to 1
    // (since 3 < 20/4), while an interval of 2 grows to 3.
    const int n = elapsedMs * 10 / tickMs + 1;
    if (n > interval) return n;
    if (n >= 2 && n < interval / 4) return n / 2;
    return interval;
}

int ElapsedMs(int seconds0, int ms0, int seconds1, int ms1) {
    int elapsed = (seconds1 - seconds0) * 1000 + (ms1 - ms0);
    // A negative sum means the second reading fell in the next minute, so 60000 is added. The
    // measured span is taken as under a minute.
    return elapsed < 0 ? elapsed + 60000 : elapsed;
}

std::string FormatPlacement(int x, int y, int width, int height) {
    char text[64];  // four ints with separators need at most 48
    std::snprintf(text, sizeof text, "%d %d %d %d", x, y, width, height);
    return text;
}

bool ParsePlacement(const char* text, int& x, int& y, int& width, int& height) {
    int values[4];
    if (std::sscanf(text, "%d %d %d %d", &values[0], &values[1], &values[2], &values[3]) != 4) {
        return false;
    }
    x = values[0], y = values[1], width = values[2], height = values[3];
    return true;
}

std::string DroppedFileCommand(const char* name) {
    std::string command = "\r(";
    for (int i = 0; name[i] && i < 79; ++i) command += name[i] == '\\' ? '/' : name[i];
    return command + ") run\r";
}

std::string TitleFilePath(const std::string& executablePath) {
    const size_t dot = executablePath.rfind('.');
    // Example: "C:\app\gs.exe" gives "C:\app\gs.ini". A last dot at index 256 or beyond gives an
    // empty path, so the default title is used.
    if (dot == std::string::npos || dot >= 256) return std::string();
    return executablePath.substr(0, dot) + ".ini";
}
