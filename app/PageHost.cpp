#include "app/PageHost.h"

#include "job/input/DocumentInfo.h"
#include "job/input/JobInput.h"
#include "app/PageLayout.h"
#include "res/resource.h"

namespace {

const DescriptionSources kDescriptionSources = {&GetOutputNameFromCommandLine,
                                                &GetLogonUserName, &GetPdfDateString};

// The strip's template place, in dialog units.
const RECT kStripTemplateRect = {0, 23, 0 + 353, 23 + 14};

// The strip's client rectangle as it would be on the screen with the dialog
// at the top-left corner of the screen, where its template puts it while it
// is set up. Measured from the dialog's own corner, so that the pages land in
// the same place wherever the window stands.
RECT StripRect(HWND dialog) {
    RECT strip = kStripTemplateRect;
    POINT corner = {0, 0};
    if (HWND control = ::GetDlgItem(dialog, IDC_TAB)) {
        ::GetClientRect(control, &strip);
        ::MapWindowPoints(control, dialog, reinterpret_cast<POINT*>(&strip), 2);
    } else {
        ::MapDialogRect(dialog, &strip);
    }
    ::ClientToScreen(dialog, &corner);
    RECT window;
    ::GetWindowRect(dialog, &window);
    ::OffsetRect(&strip, corner.x - window.left, corner.y - window.top);
    return strip;
}

}  // namespace

CPageHost::CPageHost() : m_description(kDescriptionSources) {}

fw::CDialog& CPageHost::Page(int index) {
    if (index == 1) return m_description;
    if (index == 2) return m_security;
    return m_optimization;
}

bool CPageHost::ShowPage(int index) {
    HWND shown = Page(index).m_hWnd;
    HWND focus = ::GetFocus();
    HWND left = nullptr;  // the page that holds the focus and is to be hidden
    for (int i = 0; i < PageCount; ++i) {
        HWND page = Page(i).m_hWnd;
        if (i != index && focus && page && (focus == page || ::IsChild(page, focus))) left = page;
    }
    const bool wasShown = shown && ::IsWindowVisible(shown);
    ::ShowWindow(shown, SW_SHOW);
    // The focus moves while the old page is still visible, so any check its
    // field makes on losing the focus happens where the user can see it.
    if (left && shown) {
        HWND first = ::GetNextDlgTabItem(shown, nullptr, FALSE);
        if (!first) first = ::GetWindow(shown, GW_CHILD);
        if (first) ::SendMessageW(::GetParent(shown), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
        // The check refused (after its note) and put the focus back on its
        // page: hiding that page would leave the focus on a hidden field.
        HWND now = ::GetFocus();
        if (now && (now == left || ::IsChild(left, now))) {
            if (!wasShown) ::ShowWindow(shown, SW_HIDE);
            return false;
        }
    }
    for (int i = 0; i < PageCount; ++i) {
        if (i != index) ::ShowWindow(Page(i).m_hWnd, SW_HIDE);
    }
    m_shown = index;
    return true;
}

void CPageHost::SetUp(fw::CDialog& dialog) {
    const PageLayoutInput layout = {StripRect(dialog.m_hWnd), ::GetSystemMetrics(SM_CYCAPTION),
                                    ::GetSystemMetrics(SM_CXBORDER)};
    const POINT origin = PageOrigin(layout);
    int pageWidth = 0;
    for (int i = 0; i < PageCount; ++i) {
        fw::CDialog& page = Page(i);
        if (!page.Create(&dialog)) continue;
        RECT client;
        ::GetClientRect(page.m_hWnd, &client);
        pageWidth = client.right;
        ::MoveWindow(page.m_hWnd, origin.x, origin.y, client.right, client.bottom, TRUE);
    }
    ShowPage(0);

    if (HWND strip = ::GetDlgItem(dialog.m_hWnd, IDC_TAB)) {
        const RECT place = StripPlacement(layout, pageWidth);
        ::MoveWindow(strip, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, TRUE);
    }

    RECT client;
    ::GetClientRect(dialog.m_hWnd, &client);
    ::MapWindowPoints(dialog.m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT window = DialogPlacement(layout, client, pageWidth);
    ::MoveWindow(dialog.m_hWnd, window.left, window.top, window.right - window.left,
                 window.bottom - window.top, TRUE);
}

void CPageHost::Reload(fw::CDialog& dialog) {
    for (int i = 0; i < PageCount; ++i) {
        fw::CDialog& page = Page(i);
        if (!page.m_hWnd) continue;
        RECT place;
        ::GetWindowRect(page.m_hWnd, &place);
        ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        // The new page goes where the old one was in the tab order.
        const HWND before = ::GetWindow(page.m_hWnd, GW_HWNDPREV);
        ::DestroyWindow(page.m_hWnd);
        if (!page.Create(&dialog)) continue;
        ::SetWindowPos(page.m_hWnd, before ? before : HWND_TOP, place.left, place.top,
                       place.right - place.left, place.bottom - place.top, SWP_NOACTIVATE);
        ::ShowWindow(page.m_hWnd, i == m_shown ? SW_SHOW : SW_HIDE);
    }
}
