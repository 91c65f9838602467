/*
 * Gives the option pages a white background and an open-topped frame: OnCtlColor answers
 * control-colour messages with the single white brush made at construction, and PaintPage draws
 * the frame around the page's client rectangle.
 */
#include "ui/MyStyle.h"

#include "framework/GdiScope.h"

CMyStyle::CMyStyle() : m_brush(::CreateSolidBrush(RGB(255, 255, 255))) {}

bool CMyStyle::OnCtlColor(UINT message, WPARAM deviceContext, LRESULT& result) const {
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
        ::SetBkMode(reinterpret_cast<HDC>(deviceContext), TRANSPARENT);
        result = reinterpret_cast<LRESULT>(Brush());
        return true;
    default:
        return false;
    }
}

void CMyStyle::PaintPage(HWND page) const {
    fw::PaintDC dc(page);
    RECT client;
    ::GetClientRect(page, &client);
    DrawPageFrame(client, dc.Get());
}

void CMyStyle::DrawPageFrame(const RECT& rect, HDC dc) {
    fw::GdiObject<HPEN> pen(::CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
    // Declared after the pen, so it is destroyed first and the pen leaves the DC before the pen
    // itself is deleted.
    fw::Selection selected(dc, pen.Get());
    ::MoveToEx(dc, rect.left, rect.top, nullptr);
    ::LineTo(dc, rect.left, rect.bottom);
    ::LineTo(dc, rect.right, rect.bottom);
    ::LineTo(dc, rect.right, rect.top);
}
