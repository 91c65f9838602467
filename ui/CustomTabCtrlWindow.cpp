// The strip's window side: message dispatch, painting and resizing.
#include "ui/CustomTabCtrl.h"

#include "framework/ErrorReport.h"
#include "framework/MessageMap.h"
#include "ui/TabPainter.h"

#include <commctrl.h>

namespace {

// The label editor's WM_COMMAND carries this id; only its EN_UPDATE is handled.
constexpr UINT kEditorId = 1;


}  // namespace

LRESULT CALLBACK CCustomTabCtrl::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR id, DWORD_PTR self) {
    // self is the object registered with SetWindowSubclass.
    auto* control = reinterpret_cast<CCustomTabCtrl*>(self);
    // The binding is removed and every handle cleared before default processing, since the child
    // and owned windows go with this window; the destructor then finds m_hWnd null and removes
    // nothing.
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, &CCustomTabCtrl::SubclassProc, id);
        control->m_hWnd = nullptr;
        control->m_toolTip = nullptr;
        control->m_edit = nullptr;
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
    try {
        LRESULT result = 0;
        if (control->HandleMessage(message, wParam, lParam, result)) return result;
    } catch (...) {
        fw::ReportCurrentException(hwnd);
        return 0;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

bool CCustomTabCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Tooltips see the mouse before the strip does.
    if (m_toolTip && Has(TabStyle::ToolTips) &&
        (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)) {
        MSG msg{m_hWnd, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
        const DWORD pos = ::GetMessagePos();
        // The relayed message uses screen coordinates from GetMessagePos, sign-extended through
        // short so positions left of or above the primary monitor stay negative.
        msg.pt = POINT{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
        ::SendMessageA(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    // WM_COMMAND has no table entry, so the editor's EN_UPDATE is caught here.
    if (message == WM_COMMAND && LOWORD(wParam) == kEditorId && HIWORD(wParam) == EN_UPDATE) {
        OnEditUpdate();
        result = 0;
        return true;
    }
    // The table is built on the first call; when Dispatch returns false the message goes on to
    // DefSubclassProc.
    static const fw::MessageEntry<CCustomTabCtrl> table[] = {
        fw::OnMessage<CCustomTabCtrl>(WM_PAINT, &CCustomTabCtrl::OnPaint),
        fw::OnMessage<CCustomTabCtrl>(WM_ERASEBKGND, &CCustomTabCtrl::OnEraseBkgnd),
        fw::OnMessage<CCustomTabCtrl>(WM_SIZE, &CCustomTabCtrl::OnSize),
        fw::OnMessage<CCustomTabCtrl>(WM_LBUTTONDOWN, &CCustomTabCtrl::OnLButtonDown),
        fw::OnMessage<CCustomTabCtrl>(WM_LBUTTONUP, &CCustomTabCtrl::OnLButtonUp),
        fw::OnMessage<CCustomTabCtrl>(WM_LBUTTONDBLCLK, &CCustomTabCtrl::OnLButtonDblClk),
        fw::OnMessage<CCustomTabCtrl>(WM_RBUTTONDOWN, &CCustomTabCtrl::OnRButtonDown),
        fw::OnMessage<CCustomTabCtrl>(WM_RBUTTONDBLCLK, &CCustomTabCtrl::OnRButtonDblClk),
        fw::OnMessage<CCustomTabCtrl>(WM_MOUSEMOVE, &CCustomTabCtrl::OnMouseMove),
        fw::OnMessage<CCustomTabCtrl>(WM_MOUSELEAVE, &CCustomTabCtrl::OnMouseLeave),
        fw::OnMessage<CCustomTabCtrl>(WM_TIMER, &CCustomTabCtrl::OnTimer),
        fw::OnMessage<CCustomTabCtrl>(WM_THEMECHANGED, &CCustomTabCtrl::OnThemeChanged),
    };
    return fw::Dispatch(this, table, message, wParam, lParam, result);
}

bool CCustomTabCtrl::OnEraseBkgnd(WPARAM, LPARAM, LRESULT& result) {
    result = TRUE;  // the paint covers everything
    return true;
}

bool CCustomTabCtrl::OnThemeChanged(WPARAM, LPARAM, LRESULT& result) {
    // The theme is loaded again, and its result of 0 answers the message.
    result = LoadThemeData();
    return true;
}

bool CCustomTabCtrl::OnSize(WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = ::DefSubclassProc(m_hWnd, WM_SIZE, wParam, lParam);
    // Default processing runs first; a strip with zero width or height keeps its old layout.
    if (LOWORD(lParam) != 0 && HIWORD(lParam) != 0) UpdateLayout(LayoutRequest::Refit, m_sel);
    return true;
}

bool CCustomTabCtrl::OnPaint(WPARAM, LPARAM, LRESULT& result) {
    result = 0;
    fw::PaintDC paintDC(m_hWnd);
    HDC dc = paintDC.Get();
    // Without theme images the glyph colours follow the system button text colour on every paint.
    if (!m_themeLeft) {
        for (COLORREF& c : m_glyphColor) c = ::GetSysColor(COLOR_BTNTEXT);
    }
    const StripState strip = Snapshot(false);
    const int w = strip.width;
    const int h = strip.height;
    // Painting goes to an off-screen bitmap in strip size, which is swapped for vertical strips;
    // if either object cannot be created, nothing is drawn.
    fw::MemoryDC memory(::CreateCompatibleDC(dc));
    fw::Bitmap picture(::CreateCompatibleBitmap(dc, w, h));
    if (!memory || !picture) return true;

    const bool rtl = (::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    StripPaint paint;
    paint.strip = &strip;
    for (const auto& item : m_items) {
        paint.items.push_back(TabPaintItem{item->m_text.c_str(), item->m_region.Get(),
                                           item->m_selected != 0, item->m_highlighted != 0});
    }
    paint.font = m_font.Get();
    paint.boldFont = m_boldFont.Get();
    paint.glyphs = m_glyphs.Get();
    paint.glyphColor = m_glyphColor;
    paint.theme.left = m_themeLeft.Get();
    paint.theme.right = m_themeRight.Get();
    paint.theme.leftHorizontal = m_themeLeftHorizontal;
    paint.theme.rightHorizontal = m_themeRightHorizontal;
    paint.theme.leftMargins = m_themeLeftMargins;
    paint.theme.rightMargins = m_themeRightMargins;
    paint.rtl = rtl;
    const HCURSOR cursor = ::GetCursor();
    // The drop marker shows only while a press is held and the cursor is one of the two drag
    // cursors.
    paint.dropMarker = m_pressed >= 0 && cursor &&
                       (cursor == m_moveCursor.Get() || cursor == m_copyCursor.Get());
    paint.dropMarkerX = DropMarkerX(strip, m_dropIndex);
    {
        fw::Selection selected(memory.Get(), picture.Get());
        PaintStrip(memory.Get(), paint);
        // A vertical strip leaves this block, so the bitmap is deselected from the memory DC
        // before CopyTurned reads it.
        if (!strip.Has(TabStyle::Vertical)) {
            ::BitBlt(dc, 0, 0, w, h, memory.Get(), 0, 0, SRCCOPY);
            return true;
        }
    }
    CopyTurned(dc, picture.Get(), w, h);
    return true;
}
