// A small top-level test window that hosts one tab strip and records every
// notification the strip sends, with a message pump for timers.
#pragma once

#include "ui/CustomTabCtrl.h"

#include <string>
#include <vector>

struct Notice {
    int code;
    int item;
    std::string text;
    POINT point;
    int selected;
    int highlighted;
};

class TabHost {
public:
    TabHost(DWORD tabStyle, int stripWidth, int stripHeight = 20);
    ~TabHost();

    TabHost(const TabHost&) = delete;
    TabHost& operator=(const TabHost&) = delete;

    HWND Window() const { return m_window; }
    CCustomTabCtrl& Strip() { return m_strip; }

    // The codes and items recorded since the last call, then forgotten.
    std::vector<std::pair<int, int>> TakeSequence();
    std::vector<Notice> notices;
    LRESULT labelEditEndReply = 0;  // the parent's answer to TabLabelEditEnd

    // Mouse messages as the system sends them, at client point p.
    void Press(POINT p, WPARAM keys = 0);
    void Release(POINT p, WPARAM keys = 0);
    void Click(POINT p, WPARAM keys = 0);
    void DoubleClick(POINT p, WPARAM keys = 0);
    void Move(POINT p, WPARAM keys = 0);

    // The middle of tab i's label box (strip coordinates of a horizontal strip).
    POINT TabCentre(int i);

private:
    void PointAt(POINT p);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_window = nullptr;
    CCustomTabCtrl m_strip;
};

// Runs the thread's messages for `ms` milliseconds.
void Pump(DWORD ms);

// The highest slot index among 400 GDI objects made at once. Wine reuses
// freed slots before it takes new ones, so this stays put while every object
// made is also deleted, and climbs by one for each object leaked (once the
// free slots are used up). Wine does not implement GetGuiResources.
int GdiHandleCeiling();

// The client area of a window as 0x00RRGGBB pixels, row by row.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
Capture CaptureWindow(HWND hwnd);
DWORD Rgb(COLORREF c);  // a COLORREF as 0x00RRGGBB

// Writes the capture as a PNG file (uncompressed deflate blocks).
bool SavePng(const Capture& capture, const std::string& path);
