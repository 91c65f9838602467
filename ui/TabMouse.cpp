// The strip's mouse behaviour: presses and their notifications, held scroll
// buttons, hot and pressed button looks, and dragging tabs.
#include "ui/CustomTabCtrl.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace {

// Two timer ids on the same window, told apart in OnTimer. The repeat timer ticks every 100 ms but
// steps only once 250 ms have passed since the last step, so a held button steps about every 300
// ms.
constexpr UINT_PTR kRepeatTimer = 1;   // auto-repeat of a held scroll button
constexpr UINT_PTR kDragTimer = 2;     // start of a drag, then cursor updates
constexpr UINT kRepeatTick = 100;
constexpr DWORD kRepeatDelay = 250;    // at least this long between two steps
// A tab press waits kDragStart ms before the drag begins; from then on the drag timer is re-armed
// at kDragTick ms.
constexpr UINT kDragStart = 300;
constexpr UINT kDragTick = 10;

// The signed macros keep negative coordinates, which a captured mouse left of or above the client
// area produces.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// True for first, previous, next and last (-1 to -4); false for close, HitNowhere and tab indices.
bool IsScrollButton(int hit) { return hit >= BtnLast && hit <= BtnFirst; }

}  // namespace

// Null for any id other than the five buttons; callers dereference it only for those ids.
int* CCustomTabCtrl::ButtonStateOf(int buttonId) {
    switch (buttonId) {
    case BtnFirst: return &m_btnFirst;
    case BtnPrev: return &m_btnPrev;
    case BtnNext: return &m_btnNext;
    case BtnLast: return &m_btnLast;
    case BtnClose: return &m_btnClose;
    default: return nullptr;
    }
}

bool CCustomTabCtrl::OnLButtonDown(WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const POINT p = PointOf(lParam);
    const int hit = HitTest(p);
    // A nonzero answer to the click refuses the press (the parent kept the
    // focus elsewhere, perhaps after a message box that took the button's
    // release): no tab is selected and no capture is taken, which nothing
    // would release before the next click.
    if (NotifyParent(hit, NM_CLICK, p) != 0) {
        // Handled, so the default processing is skipped along with the press.
        result = 0;
        return true;
    }
    PressProcessing(hit, wParam, p);
    return false;  // the default handling follows
}

// Takes the capture first, so the release and later moves reach this window even outside it.
// Returns the hit so OnLButtonDblClk can tell whether a tab was pressed.
int CCustomTabCtrl::PressProcessing(int hit, WPARAM keys, POINT point) {
    ::SetCapture(m_hWnd);
    const bool ctrl = (keys & MK_CONTROL) != 0;
    if (hit == HitNowhere) {
        m_pressed = HitNowhere;
    } else if (hit == BtnClose) {
        m_pressed = BtnClose;
        m_btnClose = BtnPressed;
        UpdateLayout(LayoutRequest::Recompute, m_sel);
        Invalidate();
    } else if (IsScrollButton(hit)) {
        m_pressed = hit;
        *ButtonStateOf(hit) = BtnPressed;
        UpdateLayout(ButtonAction(hit), m_sel);
        Invalidate();
        m_pressTick = ::GetTickCount();
        ::SetTimer(m_hWnd, kRepeatTimer, kRepeatTick, nullptr);
    } else if (hit >= 0) {
        // A drag is armed only when the style allows it for the current Ctrl state and that cursor
        // exists. m_dropIndex stays HitNowhere until the drag timer first fires, which keeps
        // TrackDrag idle until then.
        if ((Has(TabStyle::DragMove) && !ctrl && m_moveCursor) ||
            (Has(TabStyle::DragCopy) && ctrl && m_copyCursor)) {
            m_pressed = hit;
            m_dropIndex = HitNowhere;
            ::SetTimer(m_hWnd, kDragTimer, kDragStart, nullptr);
        } else {
            m_pressed = HitNowhere;
        }
        if (Has(TabStyle::MultiHighlight) && ctrl) {
            SetItemHighlight(hit, TRUE, TRUE);
        } else {
            // Taken before Select, which changes m_sel.
            const bool changed = hit != m_sel;
            Select(hit, true, ctrl);
            if (changed) NotifyParent(m_sel, TabSelChanged, point);
        }
        // Runs after either branch and notifies each tab whose m_highlightChanged flag is set.
        for (int i = 0; i < GetItemCount(); ++i) {
            if (m_items[static_cast<size_t>(i)]->m_highlightChanged) NotifyParent(i, TabHighlightChanged, point);
        }
    }
    return hit;
}

// Previous and next are present together, as are first and last, so one test covers each pair;
// absent buttons stay absent. Also stops the repeat timer.
void CCustomTabCtrl::ReleaseButtons() {
    if (m_btnClose != BtnAbsent) m_btnClose = BtnNormal;
    if (m_btnPrev != BtnAbsent) m_btnPrev = m_btnNext = BtnNormal;
    if (m_btnFirst != BtnAbsent) m_btnFirst = m_btnLast = BtnNormal;
    Invalidate();
    ::KillTimer(m_hWnd, kRepeatTimer);
}

bool CCustomTabCtrl::OnLButtonUp(WPARAM wParam, LPARAM, LRESULT&) {
    if (m_btnClose != BtnAbsent || m_btnPrev != BtnAbsent || m_btnFirst != BtnAbsent) ReleaseButtons();
    // A drop happens only if the cursor still shows what OnTimer set and Ctrl is in the same state
    // at release. Toggling Ctrl during the drag matches neither case, so nothing is moved or
    // copied.
    if (m_pressed >= 0) {
        const bool ctrl = (wParam & MK_CONTROL) != 0;
        const HCURSOR cursor = ::GetCursor();
        if (cursor && cursor == m_copyCursor.Get() && ctrl) CopyItem(m_pressed, m_dropIndex);
        else if (cursor && cursor == m_moveCursor.Get() && !ctrl) MoveItem(m_pressed, m_dropIndex);
    }
    // Cleared whatever happened, which ends any armed or running drag.
    m_pressed = HitNowhere;
    m_dropIndex = HitNowhere;
    ::ReleaseCapture();
    return false;
}

bool CCustomTabCtrl::OnLButtonDblClk(WPARAM wParam, LPARAM lParam, LRESULT&) {
    const POINT p = PointOf(lParam);
    // The double click stands for the second press.
    const int pressed = PressProcessing(HitTest(p), wParam, p);
    if (pressed >= 0) {
        // Disarms the drag that the press just armed, and the pending drag timer then finds no
        // pressed tab. The label is edited only if the point still hits the same tab, since the
        // selection may have scrolled the layout.
        m_pressed = HitNowhere;
        if (HitTest(p) == pressed) EditLabel(pressed);
    }
    // Hit tested once more, after the press may have changed the layout.
    NotifyParent(HitTest(p), NM_DBLCLK, p);
    return false;
}

bool CCustomTabCtrl::OnRButtonDown(WPARAM, LPARAM lParam, LRESULT&) {
    const POINT p = PointOf(lParam);
    NotifyParent(HitTest(p), NM_RCLICK, p);
    return false;
}

bool CCustomTabCtrl::OnRButtonDblClk(WPARAM, LPARAM lParam, LRESULT&) {
    const POINT p = PointOf(lParam);
    NotifyParent(HitTest(p), NM_RDBLCLK, p);
    return false;
}

bool CCustomTabCtrl::OnMouseMove(WPARAM wParam, LPARAM lParam, LRESULT&) {
    // Asks again on every move for WM_MOUSELEAVE, which OnMouseLeave uses to reset the buttons.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);

    const POINT p = PointOf(lParam);
    const int hit = HitTest(p);
    const bool buttonDown = (wParam & MK_LBUTTON) != 0;
    for (int id : {BtnFirst, BtnPrev, BtnNext, BtnLast, BtnClose}) {
        int* state = ButtonStateOf(id);
        if (*state == BtnAbsent) continue;
        // A button looks pressed only while the pointer is over the button that was pressed, and
        // hot only when nothing is pressed and the left button is up. Sliding off a held scroll
        // button makes it normal, which pauses the repeat, since OnTimer steps only a pressed
        // button.
        if (hit == id && m_pressed == id) *state = BtnPressed;
        else if (hit == id && m_pressed == HitNowhere && !buttonDown) *state = BtnHot;
        else *state = BtnNormal;
        Invalidate();
    }
    // Only once the drag timer has started the drag.
    if (m_pressed >= 0 && m_dropIndex >= 0) TrackDrag(p);
    return false;
}

void CCustomTabCtrl::TrackDrag(POINT point) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const bool vertical = Has(TabStyle::Vertical);
    // The strip x: for a vertical strip, the distance up from the client bottom.
    const int x = vertical ? client.bottom - point.y : point.x;
    const int w = vertical ? client.bottom : client.right;
    const int h = vertical ? client.right : client.bottom;
    const int count = GetItemCount();
    // m_dropIndex may equal the count, meaning after the last tab. It is clamped to the last tab
    // to read a label box, so at least one tab must exist.
    const int d = std::min(m_dropIndex, count - 1);
    m_dropIndex = d;
    const RECT& label = m_items[static_cast<size_t>(d)]->m_textRect;
    // The index holds while x stays in the label box widened by a quarter of the thickness on each
    // side. With h = 20 and a label from 40 to 100, x from 35 to 104 keeps it; 105 or more moves
    // it one right, under 35 one left. Each call moves it by one at most.
    const int left = label.left - h / 4;
    const int right = label.right + h / 4;
    // Past the strip's end, which capture allows, the strip also scrolls one step.
    if (x >= w) {
        m_dropIndex = d + 1;
        UpdateLayout(LayoutRequest::ScrollNext, std::min(d + 1, count - 1));
        Invalidate();
    } else if (x >= right) {
        m_dropIndex = d + 1;
        UpdateLayout(LayoutRequest::EnsureVisible, std::min(d + 1, count - 1));
        Invalidate();
    } else if (x < left) {
        // At tab 0 the index stays 0.
        if (d > 0) m_dropIndex = d - 1;
        UpdateLayout(LayoutRequest::EnsureVisible, m_dropIndex);
        Invalidate();
    }
}

bool CCustomTabCtrl::OnMouseLeave(WPARAM, LPARAM, LRESULT& result) {
    result = 0;
    // Last shares presence with first and next with previous, so these three tests cover all five
    // buttons.
    if (m_btnFirst == BtnAbsent && m_btnPrev == BtnAbsent && m_btnClose == BtnAbsent) return true;
    ReleaseButtons();
    return true;
}

bool CCustomTabCtrl::OnTimer(WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Default processing first; the result stays whatever it returned.
    result = ::DefSubclassProc(m_hWnd, WM_TIMER, wParam, lParam);
    if (wParam == kRepeatTimer) {
        const DWORD now = ::GetTickCount();
        // Too soon after the last step, so this tick is skipped.
        if (now - m_pressTick < kRepeatDelay) return true;
        // Steps for the first pressed scroll button only, then restarts the delay.
        for (int id : {BtnFirst, BtnPrev, BtnNext, BtnLast}) {
            if (*ButtonStateOf(id) != BtnPressed) continue;
            UpdateLayout(ButtonAction(id), m_sel);
            Invalidate();
            m_pressTick = now;
            break;
        }
    } else if (wParam == kDragTimer) {
        ::KillTimer(m_hWnd, kDragTimer);
        if (m_pressed >= 0) {
            if (m_dropIndex == HitNowhere) m_dropIndex = m_pressed;
            ::SetTimer(m_hWnd, kDragTimer, kDragTick, nullptr);
            // Ctrl is read now, not at the press. If no drag kind fits the current state, the drag
            // is dropped and the capture released; the next firing then kills the timer without
            // re-arming it.
            const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
            if (Has(TabStyle::DragCopy) && ctrl) {
                ::SetCursor(m_copyCursor.Get());
            } else if (Has(TabStyle::DragMove) && !ctrl) {
                ::SetCursor(m_moveCursor.Get());
            } else {
                m_pressed = HitNowhere;
                ::ReleaseCapture();
            }
            Invalidate();
        }
    }
    return true;
}
