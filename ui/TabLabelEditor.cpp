// In-place editing of the selected tab's label: an edit child over the
// label and a nested message loop that ends on Enter, Escape or a click
// elsewhere.
#include "ui/CustomTabCtrl.h"

#include <commctrl.h>

#include <new>

namespace {

constexpr UINT kEditorId = 1;

// Alt+F4 arrives as WM_SYSKEYDOWN with F4 and lParam bit 29, the context code, set while Alt is
// held.
bool IsAltF4(const MSG& msg) {
    return msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4 && (msg.lParam & (1 << 29)) != 0;
}

}  // namespace

// With takeText, the selected tab gets the editor's text cut to kMaxEditedLabel. m_edit is cleared
// before DestroyWindow, so anything that runs during the destruction, and the edit loop's next
// check, already see no editor.
void CCustomTabCtrl::EndEditing(bool takeText) {
    if (takeText && ValidIndex(m_sel)) {
        // The editor holds at most 30 characters (EM_LIMITTEXT).
        m_items[static_cast<size_t>(m_sel)]->m_text = fw::ReadWindowText(m_edit).substr(0, kMaxEditedLabel);
    }
    HWND editor = m_edit;
    m_edit = nullptr;
    ::DestroyWindow(editor);
}

// Copies the editor's current text into the selected tab and re-lays out with PlaceEditor so the
// box follows the tab's new width. It does nothing once EndEditing has cleared m_edit.
void CCustomTabCtrl::OnEditUpdate() {
    if (!m_edit || !ValidIndex(m_sel)) return;
    m_items[static_cast<size_t>(m_sel)]->m_text = fw::ReadWindowText(m_edit).substr(0, kMaxEditedLabel);
    UpdateLayout(LayoutRequest::PlaceEditor, m_sel);
    Invalidate();
}

// The checks run in a fixed order, so a bad index reports TabBadIndex even when editing is also
// off. The label is edited in a nested message loop, and the method returns only when editing
// ends: with TabOk, or with TabOutOfMemory on bad_alloc.
int CCustomTabCtrl::EditLabel(int index) {
    if (!ValidIndex(index)) return TabBadIndex;
    if (!Has(TabStyle::EditLabels)) return TabNoEditLabels;
    if (index != m_sel) return TabNotSelected;
    if (m_edit) return TabAlreadyEditing;
    if (Has(TabStyle::Vertical)) return TabVerticalEdit;

    CCustomTabCtrlItem& item = *m_items[static_cast<size_t>(index)];
    const RECT box = EditorBox(item.m_textRect, MeasureTextHeight(item.m_text));
    m_edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, box.left, box.top,
                               box.right - box.left, box.bottom - box.top, m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditorId)),
                               ::GetModuleHandleA(nullptr), nullptr);
    if (!m_edit) return TabOk;

    try {
        // Kept to restore the label on Escape or on quit, because OnEditUpdate overwrites the
        // tab's text as the user types.
        const std::string original = item.m_text;
        ::SendMessageA(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont.Get()), FALSE);
        ::SendMessageA(m_edit, EM_LIMITTEXT, kMaxEditedLabel, 0);
        ::SetWindowTextA(m_edit, original.c_str());
        ::SetFocus(m_edit);
        ::SendMessageA(m_edit, EM_SETSEL, 0, -1);
        ::SendMessageA(m_edit, EM_SCROLLCARET, 0, 0);
        ::ReleaseCapture();

        // A parent answering TabLabelEditEnd with non-zero keeps the editor.
        auto parentAccepts = [&]() { return NotifyParent(index, TabLabelEditEnd, POINT{0, 0}) == 0; };
        MSG msg;
        for (;;) {
            const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
            // GetMessage gives 0 for WM_QUIT and -1 on error. Only the quit is reposted, with its
            // exit code, so the outer loop still ends.
            if (got <= 0) {
                // The thread is ending: give up the edit and pass the quit on.
                if (ValidIndex(m_sel)) m_items[static_cast<size_t>(m_sel)]->m_text = original;
                EndEditing(false);
                if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
                return TabOk;
            }
            if (!m_edit) return TabOk;  // the strip went away meanwhile
            const bool forEditor = msg.hwnd == m_edit;
            switch (msg.message) {
            case WM_KEYDOWN:
                if (msg.wParam == VK_ESCAPE) {
                    if (ValidIndex(m_sel)) m_items[static_cast<size_t>(m_sel)]->m_text = original;
                    EndEditing(false);
                    UpdateLayout(LayoutRequest::Refit, m_sel);
                    Invalidate();
                    return TabOk;
                }
                if (msg.wParam == VK_RETURN) {
                    // A refusing parent keeps the editor open, and the Enter key is dropped.
                    if (!parentAccepts()) continue;
                    EndEditing(true);
                    UpdateLayout(LayoutRequest::Refit, index);
                    Invalidate();
                    return TabOk;
                }
                break;
            case WM_LBUTTONDOWN:
            case WM_NCLBUTTONDOWN: {
                // Presses inside the editor go through untouched.
                if (msg.message == WM_LBUTTONDOWN && forEditor) break;
                const bool onStrip = msg.message == WM_LBUTTONDOWN && msg.hwnd == m_hWnd;
                if (onStrip) {
                    const POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
                    if (HitTest(p) == m_sel) continue;  // a press on the label being edited
                }
                if (!parentAccepts()) continue;
                EndEditing(true);
                Invalidate();
                // A press on the strip or a frame goes on; one on another
                // window only ends the editing.
                if (onStrip || msg.message == WM_NCLBUTTONDOWN) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
                return TabOk;
            }
            case WM_LBUTTONUP:
                if (!forEditor) continue;
                break;
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
                // Double clicks and right clicks reach no window while editing.
                continue;
            default:
                // Alt+F4 is dropped so that no window closes under the open editor.
                if (IsAltF4(msg)) continue;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    } catch (const std::bad_alloc&) {
        // On allocation failure the editor is removed without taking its text, and the parent is
        // sent NM_OUTOFMEMORY.
        if (m_edit) EndEditing(false);
        NotifyParent(index, NM_OUTOFMEMORY, POINT{0, 0});
        return TabOutOfMemory;
    }
}
