// CMyStyle: the look of the option pages. A white background for the page
// and its controls (edit fields keep the system's colours), and a 2-pixel
// black frame along the left, bottom and right edges; the top stays open so
// that a page and the tab strip above it read as one piece.
#pragma once

#include "framework/Handles.h"

#include <windows.h>

class CMyStyle {
public:
    CMyStyle();
    virtual ~CMyStyle() = default;
    CMyStyle(const CMyStyle&) = delete;
    CMyStyle& operator=(const CMyStyle&) = delete;

    HBRUSH Brush() const { return m_brush.Get(); }

    // Answers the WM_CTLCOLOR... messages of a page: true, with the white
    // brush in `result` and a transparent text background, for the page and
    // every kind of control but edit fields; false (default colours) for
    // WM_CTLCOLOREDIT.
    bool OnCtlColor(UINT message, WPARAM deviceContext, LRESULT& result) const;

    // Paints the page frame on the client area of `page` (its WM_PAINT).
    void PaintPage(HWND page) const;

    static void DrawPageFrame(const RECT& rect, HDC dc);

    fw::GdiObject<HBRUSH> m_brush;
};
