/*
 * Implements the tab strip control: it registers its window class, binds to a window by
 * subclassing it, and keeps the tab list, selection, highlight flags, fonts, theme images and
 * tooltips. Every change to tabs or selection goes through UpdateLayout, which copies the members
 * into a StripState with Snapshot, lets the free layout function compute positions, then writes
 * the results back with Apply and refreshes the tooltip tools. UpdateLayout does nothing until a
 * window is bound, so calls made before SubclassWindow only change the members. Changes are
 * reported to the parent through NotifyParent as WM_NOTIFY.
 */
#include "ui/CustomTabCtrl.h"

#include "framework/ErrorReport.h"
#include "framework/MessageMap.h"
#include "ui/SpinTheme.h"
#include "ui/TabCopyName.h"
#include "ui/TabPainter.h"

#include <commctrl.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

// RegisterWindowClass, the class lookup and Create all use this name, and a dialog template must
// name the same class.
const char kClassName[] = "CCustomTabCtrl";
// Passed to LoadSpinTheme on each LoadThemeData; SetThemeLibrary changes it for every control, and
// only later loads see the change.
std::string g_themeLibrary = "UxTheme.dll";

// One id for every instance; SetWindowSubclass keys on the procedure and this id per window, so a
// window carries at most one binding of this control.
constexpr UINT_PTR kSubclassId = 1;


}  // namespace

// Fields left zero keep width, escapement, italic and quality at their defaults.
LOGFONTA TabFontOf(int height, const char* face) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_STRING_PRECIS;
    font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);  // a longer face name is cut
    return font;
}

// A positive height of 12 asks GDI for a cell height of 12 logical units rather than a character
// height.
LOGFONTA DefaultTabFont() { return TabFontOf(12, "Microsoft Sans Serif"); }

// The GetClassInfoExA check lets every later construction succeed without a second
// RegisterClassExA. The class procedure is DefWindowProcA, so all behaviour comes from the
// subclass installed in SubclassWindow; a window of this class that is never bound stays inert.
bool CCustomTabCtrl::RegisterWindowClass() {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    if (::GetClassInfoExA(instance, kClassName, &existing)) return true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK and WM_RBUTTONDBLCLK arrive at all.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // The +1 follows the Win32 rule for system colour brushes, since a zero brush means no
    // background.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    return ::RegisterClassExA(&wc) != 0;
}

void CCustomTabCtrl::SetThemeLibrary(const std::string& name) { g_themeLibrary = name; }

CCustomTabCtrl::CCustomTabCtrl() {
    // Registration runs before any font or bitmap is made, so a failure throws with nothing to
    // release.
    if (!RegisterWindowClass()) throw std::runtime_error("the window class CCustomTabCtrl cannot be registered");
    SetTabFont(DefaultTabFont(), FALSE);
    m_glyphs = CreateGlyphStrip();
}

CCustomTabCtrl::~CCustomTabCtrl() {
    // Removing the subclass keeps the procedure from being called with this object after
    // destruction; when WM_NCDESTROY came first, m_hWnd is already null and nothing is removed.
    if (m_hWnd) ::RemoveWindowSubclass(m_hWnd, &CCustomTabCtrl::SubclassProc, kSubclassId);
    m_hWnd = nullptr;
}

bool CCustomTabCtrl::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
    HWND hwnd = ::CreateWindowExA(0, kClassName, "", style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  ::GetModuleHandleA(nullptr), nullptr);
    // False also when this object is already bound; the newly created window then stays unbound.
    return hwnd && SubclassWindow(hwnd);
}

bool CCustomTabCtrl::SubclassWindow(HWND hwnd) {
    // One object serves one window: a second binding is refused.
    if (!hwnd || m_hWnd) return false;
    m_hWnd = hwnd;
    // m_hWnd is set before the theme load and the first layout, since UpdateLayout returns early
    // without a window.
    LoadThemeData();
    ::SetWindowLongPtrA(hwnd, GWL_STYLE, ::GetWindowLongPtrA(hwnd, GWL_STYLE) | WS_CLIPCHILDREN);
    UpdateLayout(LayoutRequest::Refit, m_sel);
    if (!::SetWindowSubclass(hwnd, &CCustomTabCtrl::SubclassProc, kSubclassId,
                             reinterpret_cast<DWORD_PTR>(this))) {
        // Clearing the handle lets a later SubclassWindow be tried again.
        m_hWnd = nullptr;
        return false;
    }
    return true;
}

// Only the style bits change; no layout or repaint follows, so a change to Vertical, TopSide or
// ButtonsRight needs an UpdateLayout call afterwards.
void CCustomTabCtrl::ModifyStyle(DWORD remove, DWORD add) {
    LONG_PTR style = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(remove)) | add);
}

bool CCustomTabCtrl::Has(DWORD bit) const {
    // Without a window every style test is false.
    return m_hWnd && (static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)) & bit) != 0;
}

void CCustomTabCtrl::Invalidate(bool erase) const {
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE);
}

// If the requested font cannot be created the default font is used. The bold font is always
// derived from whichever regular font now exists, by reading its LOGFONT back and changing only
// the weight; labels are measured in this bold font by Snapshot and MeasureTextHeight.
void CCustomTabCtrl::SetTabFont(const LOGFONTA& font, BOOL redraw) {
    m_font.Reset();
    m_boldFont.Reset();
    m_font.Reset(::CreateFontIndirectA(&font));
    if (!m_font) {
        LOGFONTA fallback = DefaultTabFont();
        m_font.Reset(::CreateFontIndirectA(&fallback));
    }
    LOGFONTA bold{};
    ::GetObjectA(m_font.Get(), sizeof bold, &bold);
    bold.lfWeight = FW_BOLD;
    m_boldFont.Reset(::CreateFontIndirectA(&bold));
    // The constructor passes FALSE because no window exists yet.
    if (redraw) {
        UpdateLayout(LayoutRequest::Refit, m_sel);
        Invalidate(true);
    }
}

const CCustomTabCtrlItem* CCustomTabCtrl::GetItem(int index) const {
    return ValidIndex(index) ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

ButtonStates CCustomTabCtrl::Buttons() const {
    ButtonStates b;
    b.prev = m_btnPrev;
    b.next = m_btnNext;
    b.first = m_btnFirst;
    b.last = m_btnLast;
    b.close = m_btnClose;
    return b;
}

// Returns the new index or an error code; an index equal to the count appends. The label length is
// checked before anything is allocated.
int CCustomTabCtrl::InsertItem(int index, const std::string& text, LPARAM data) {
    if (index < 0 || index > GetItemCount()) return TabBadIndex;
    if (text.size() > static_cast<size_t>(kMaxInsertedLabel)) return TabLabelTooLong;
    try {
        m_items.insert(m_items.begin() + index, std::make_unique<CCustomTabCtrlItem>(text, data));
    } catch (const std::bad_alloc&) {
        return TabOutOfMemory;
    }
    // Keeps the same tab selected: with tabs 0..3 and m_sel 2, inserting at 1 moves m_sel to 3. An
    // m_sel of -1 never shifts, since index is at least 0.
    if (m_sel >= index) ++m_sel;
    UpdateLayout(LayoutRequest::Refit, m_sel);
    Invalidate();
    return index;
}

// Without ensuring visibility the chosen tab becomes the first visible one.
int CCustomTabCtrl::SetCurSel(int index) { return Select(index, false, false); }

// Clears the old selected flag, sets the new one, then either scrolls just far enough or makes the
// tab the first visible and refits. The highlight step returns early without MultiHighlight, so
// its result is ignored.
int CCustomTabCtrl::Select(int index, bool ensureVisible, bool toggle) {
    if (!ValidIndex(index)) return TabBadIndex;
    // No selection yet (-1) is not an error: there is simply nothing to clear.
    if (ValidIndex(m_sel)) m_items[static_cast<size_t>(m_sel)]->m_selected = 0;
    m_sel = index;
    m_items[static_cast<size_t>(index)]->m_selected = 1;
    if (ensureVisible) {
        UpdateLayout(LayoutRequest::EnsureVisible, m_sel);
    } else {
        m_firstVisible = index;
        UpdateLayout(LayoutRequest::Refit, m_sel);
    }
    Invalidate();
    SetItemHighlight(index, ensureVisible, toggle);
    return TabOk;
}

// Only for the MultiHighlight style. m_highlightChanged marks the tabs whose highlight changed in
// this call, so it is reset on every tab first.
int CCustomTabCtrl::SetItemHighlight(int index, BOOL notifyAndEnsure, BOOL toggle) {
    if (!Has(TabStyle::MultiHighlight)) return TabNoMultiHighlight;
    if (!ValidIndex(index)) return TabBadIndex;
    for (auto& item : m_items) item->m_highlightChanged = 0;
    CCustomTabCtrlItem& target = *m_items[static_cast<size_t>(index)];
    // Toggling flips one tab's highlight and leaves the selected tab as it is; without
    // notifyAndEnsure it repaints and returns before marking the change.
    if (toggle) {
        if (index != m_sel) {
            target.m_highlighted = !target.m_highlighted;
            if (!notifyAndEnsure) {
                Invalidate();
                return TabOk;
            }
            target.m_highlightChanged = 1;
        }
    } else {
        if (!target.m_highlighted) {
            target.m_highlighted = 1;
            target.m_highlightChanged = 1;
        }
        // Without toggle the target becomes the only highlighted tab apart from the selected one:
        // with tabs 1 and 3 highlighted, m_sel 0 and index 2, tab 2 is set and tabs 1 and 3 are
        // cleared. Cleared tabs are marked changed only with notifyAndEnsure.
        for (int i = 0; i < GetItemCount(); ++i) {
            CCustomTabCtrlItem& other = *m_items[static_cast<size_t>(i)];
            if (i == index || i == m_sel || !other.m_highlighted) continue;
            other.m_highlighted = 0;
            if (notifyAndEnsure) other.m_highlightChanged = 1;
        }
    }
    if (notifyAndEnsure) UpdateLayout(LayoutRequest::EnsureVisible, index);
    Invalidate();
    return TabOk;
}

// Turns the client point into strip coordinates (using the client height for the vertical style)
// and gives the layout-level HitTest a predicate that tests each tab's polygon region; a tab
// without a region never matches.
int CCustomTabCtrl::HitTest(POINT client) const {
    if (!m_hWnd) return HitNowhere;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    const StripState strip = Snapshot(false);
    const POINT p = ClientToStrip(client, rc.bottom, Has(TabStyle::Vertical));
    return ::HitTest(strip, p, [this](int i, POINT at) {
        HRGN region = m_items[static_cast<size_t>(i)]->m_region.Get();
        return region && ::PtInRegion(region, at.x, at.y);
    });
}

// to is a gap index from 0 to count, so to equal to from or from + 1 leaves the tab where it is.
// After the erase, a gap past from shifts left: tabs A B C D with from 0 and to 3 become B C D, to
// becomes 2, and A lands between C and D.
int CCustomTabCtrl::MoveItem(int from, int to) {
    const int count = GetItemCount();
    if (!ValidIndex(from) || to < 0 || to > count) return TabBadIndex;
    if (to == from || to == from + 1) return from;
    std::unique_ptr<CCustomTabCtrlItem> moving = std::move(m_items[static_cast<size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    if (from < to) --to;
    try {
        m_items.insert(m_items.begin() + to, std::move(moving));
    } catch (const std::bad_alloc&) {
        NotifyParent(from, TabMoved, POINT{0, 0});
        return TabOutOfMemory;
    }
    // The selection follows its tab (the dragged tab, selected at the press).
    for (int i = 0; i < count; ++i) {
        if (m_items[static_cast<size_t>(i)]->m_selected) m_sel = i;
    }
    UpdateLayout(LayoutRequest::EnsureVisible, to);
    Invalidate();
    NotifyParent(to, TabMoved, POINT{0, 0});
    return to;
}

// The copy's label comes from CopyLabel, given the source label and every current label. The
// source's data is read as an argument before the insertion, so a copy placed before the source
// still gets the source's value.
int CCustomTabCtrl::CopyItem(int from, int to) {
    if (!ValidIndex(from) || to < 0 || to > GetItemCount()) return TabBadIndex;
    std::string label;
    try {
        std::vector<std::string> labels;
        for (const auto& item : m_items) labels.push_back(item->m_text);
        label = CopyLabel(m_items[static_cast<size_t>(from)]->m_text, labels);
    } catch (const std::bad_alloc&) {
        // Out of memory is reported to the parent with item -1.
        NotifyParent(-1, NM_OUTOFMEMORY, POINT{0, 0});
        return TabOutOfMemory;
    }
    const int copy = InsertItem(to, label, m_items[static_cast<size_t>(from)]->m_data);
    if (copy == TabOutOfMemory) {
        NotifyParent(-1, NM_OUTOFMEMORY, POINT{0, 0});
        return TabOutOfMemory;
    }
    // Any other negative result, such as TabLabelTooLong, returns without a notification.
    if (copy < 0) return copy;
    // The copy is selected before TabCopied is sent.
    Select(copy, false, false);
    NotifyParent(copy, TabCopied, POINT{0, 0});
    return copy;
}

// The record lives on the stack and is sent synchronously, so its pointer is valid only while the
// parent handles it. For an index without a tab, such as -1, only the header, item and point are
// filled; the rest stays zero. Returns the parent's reply.
LRESULT CCustomTabCtrl::NotifyParent(int item, int code, POINT point) {
    TabNotifyRecord record{};
    record.hdr.hwndFrom = m_hWnd;
    // The control id goes into the header and, as WM_NOTIFY expects, into wParam as well.
    record.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    record.hdr.code = static_cast<UINT>(code);
    record.item = item;
    record.point = point;
    if (const CCustomTabCtrlItem* tab = GetItem(item)) {
        // Labels are at most 30 characters; anything longer would be cut at 31.
        lstrcpynA(record.text, tab->m_text.c_str(), sizeof record.text);
        record.data = tab->m_data;
        record.itemRect = tab->m_textRect;
        record.selected = tab->m_selected;
        record.highlighted = tab->m_highlighted;
    }
    return ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, record.hdr.idFrom,
                          reinterpret_cast<LPARAM>(&record));
}

void CCustomTabCtrl::Dock(RECT& remaining) {
    RECT own;
    ::GetWindowRect(m_hWnd, &own);
    // The thickness is taken from the window rectangle: its width for vertical strips, its height
    // otherwise.
    const int thickness = Has(TabStyle::Vertical) ? own.right - own.left : own.bottom - own.top;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    const RECT strip = DockRect(style, thickness, remaining);
    ::MoveWindow(m_hWnd, strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top, TRUE);
}

// Both cursors are owned from here on and destroyed with DestroyCursor.
void CCustomTabCtrl::SetDragCursors(HCURSOR move, HCURSOR copy) {
    m_moveCursor.Reset(move);
    m_copyCursor.Reset(copy);
}

// The old images are dropped first, so after a failed load the control has none and painting falls
// back to the system text colour. The current glyph colours are the starting values and are copied
// back only on success. Always returns 0, which is the WM_THEMECHANGED result.
LRESULT CCustomTabCtrl::LoadThemeData() {
    m_themeLeft.Reset();
    m_themeRight.Reset();
    SpinTheme theme;
    std::copy(std::begin(m_glyphColor), std::end(m_glyphColor), theme.glyphColor);
    if (LoadSpinTheme(m_hWnd, g_themeLibrary.c_str(), theme)) {
        m_themeLeft = std::move(theme.left);
        m_themeRight = std::move(theme.right);
        m_themeLeftHorizontal = theme.leftHorizontal;
        m_themeRightHorizontal = theme.rightHorizontal;
        m_themeLeftMargins = theme.leftMargins;
        m_themeRightMargins = theme.rightMargins;
        std::copy(std::begin(theme.glyphColor), std::end(theme.glyphColor), m_glyphColor);
    }
    return 0;
}

// Copies what layout needs into a StripState. Without a window, style and size are zero.
StripState CCustomTabCtrl::Snapshot(bool measure) const {
    StripState strip;
    RECT rc{};
    if (m_hWnd) {
        strip.style = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
        ::GetClientRect(m_hWnd, &rc);
    }
    strip.width = rc.right;
    strip.height = rc.bottom;
    // Layout always works along the width: a vertical client 30 wide and 200 high becomes width
    // 200, height 30.
    if (strip.Has(TabStyle::Vertical)) std::swap(strip.width, strip.height);
    strip.sel = m_sel;
    strip.firstVisible = m_firstVisible;
    strip.buttons = Buttons();
    for (const auto& item : m_items) {
        TabGeometry g;
        g.rect = item->m_rect;
        g.textRect = item->m_textRect;
        g.shape = item->Shape();
        strip.tabs.push_back(g);
    }
    // A label keeps width 0 when not measuring or when DrawTextA reports a height below 1.
    strip.labelWidths.assign(m_items.size(), 0);
    if (measure && m_hWnd && !m_items.empty()) {
        fw::WindowDC dc(m_hWnd);
        fw::Selection font(dc.Get(), m_boldFont.Get());
        for (size_t i = 0; i < m_items.size(); ++i) {
            RECT box{0, 0, 0, 0};
            const std::string& text = m_items[i]->m_text;
            if (::DrawTextA(dc.Get(), text.c_str(), static_cast<int>(text.size()), &box,
                            DT_CALCRECT | DT_SINGLELINE) >= 1) {
                strip.labelWidths[i] = box.right - box.left;
            }
        }
    }
    return strip;
}

// strip.tabs is indexed by item, so tabs must keep the order and count they had in Snapshot. The
// selection is not copied back; only the first visible tab, the buttons and the geometry are.
void CCustomTabCtrl::Apply(const StripState& strip) {
    m_firstVisible = strip.firstVisible;
    m_btnPrev = strip.buttons.prev;
    m_btnNext = strip.buttons.next;
    m_btnFirst = strip.buttons.first;
    m_btnLast = strip.buttons.last;
    m_btnClose = strip.buttons.close;
    const bool topSide = strip.Has(TabStyle::TopSide);
    for (size_t i = 0; i < m_items.size(); ++i) {
        CCustomTabCtrlItem& item = *m_items[i];
        const TabGeometry& g = strip.tabs[i];
        item.m_rect = g.rect;
        item.m_textRect = g.textRect;
        item.m_shape = static_cast<std::uint8_t>(g.shape);
        const std::array<POINT, 6> points = TabPolygon(g.shape, g.rect, topSide);
        // Each region is rebuilt from the six-point polygon, replacing the previous one; hit
        // testing and painting both use it.
        item.m_region.Reset(::CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING));
    }
}

// The single-line height in the bold font, or 0 when DrawTextA fails.
int CCustomTabCtrl::MeasureTextHeight(const std::string& text) const {
    fw::WindowDC dc(m_hWnd);
    fw::Selection font(dc.Get(), m_boldFont.Get());
    RECT box{0, 0, 0, 0};
    return ::DrawTextA(dc.Get(), text.c_str(), static_cast<int>(text.size()), &box,
                       DT_CALCRECT | DT_SINGLELINE);
}

void CCustomTabCtrl::UpdateLayout(LayoutRequest request, int index) {
    if (!m_hWnd) return;
    StripState strip = Snapshot(true);
    EditorFit editor;
    // PlaceEditor takes effect only with an editor window and a valid selection; otherwise the
    // layout runs as if no editor were asked for.
    const bool placeEditor = request == LayoutRequest::PlaceEditor && m_edit && ValidIndex(m_sel);
    // The appended X gives an empty label a full line height.
    if (placeEditor) editor.textHeight = MeasureTextHeight(m_items[static_cast<size_t>(m_sel)]->m_text + "X");
    ::UpdateLayout(strip, request, index, placeEditor ? &editor : nullptr);
    Apply(strip);
    const int counted = ButtonsCounted(strip);
    // Tooltip areas stop before the buttons: counted buttons times the button size plus 3, so 2
    // buttons of size 16 give 35; with no buttons nothing is cut.
    UpdateToolTips(counted ? counted * strip.ButtonSize() + 3 : 0);
    if (editor.placed) PlaceEditorWindow(editor.box);
}

void CCustomTabCtrl::PlaceEditorWindow(const RECT& box) {
    ::MoveWindow(m_edit, box.left, box.top, box.right - box.left, box.bottom - box.top, TRUE);
    // Keep the beginning of the text in view while the caret is at its end.
    DWORD start = 0, end = 0;
    ::SendMessageA(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const DWORD length = static_cast<DWORD>(::GetWindowTextLengthA(m_edit));
    // A selection or a caret anywhere but the end is left as it is.
    if (start == end && end == length) {
        ::SendMessageA(m_edit, EM_SETSEL, 0, 0);
        ::SendMessageA(m_edit, EM_SCROLLCARET, 0, 0);
        ::SendMessageA(m_edit, EM_SETSEL, length, length);
        ::SendMessageA(m_edit, EM_SCROLLCARET, 0, 0);
    }
}

// Creates the tooltip once; a later call reports whether it exists, and nothing is made without a
// window. The strip window owns the popup. The Recompute layout that follows makes UpdateToolTips
// add a tool for each existing tab.
bool CCustomTabCtrl::CreateToolTips() {
    if (m_toolTip || !m_hWnd) return m_toolTip != nullptr;
    m_toolTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    if (m_toolTip) UpdateLayout(LayoutRequest::Recompute, m_sel);
    return m_toolTip != nullptr;
}

void CCustomTabCtrl::UpdateToolTips(int buttonsWidth) {
    if (!m_toolTip) return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const bool vertical = Has(TabStyle::Vertical);
    const int length = vertical ? client.bottom : client.right;
    // Labels are cut at this limit, which is the strip length minus the buttons width when the
    // buttons sit on the right.
    const int limit = Has(TabStyle::ButtonsRight) ? length - buttonsWidth : length;
    // Every tab's tool is set anew under id index + 1, so tools follow their
    // tabs through insertions and moves.
    const int stale = static_cast<int>(::SendMessageA(m_toolTip, TTM_GETTOOLCOUNT, 0, 0));
    // Ids up to the larger of the old tool count and the tab count are deleted, so tools of
    // removed tabs go as well.
    for (int id = 1; id <= std::max(stale, GetItemCount()); ++id) {
        TOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = m_hWnd;
        tool.uId = static_cast<UINT_PTR>(id);
        ::SendMessageA(m_toolTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        CCustomTabCtrlItem& item = *m_items[static_cast<size_t>(i)];
        RECT r = item.m_textRect;
        // A label starting past the limit gets an empty rectangle and shows no tip.
        if (r.left >= limit) SetRectEmpty(&r);
        else r.right = std::min<LONG>(r.right, limit);
        // Strip coordinates go back to client ones, strip x becoming client y measured from the
        // bottom: a label from x 10 to 50 in a client 200 high covers y 150 to 190.
        if (vertical) r = RECT{r.top, client.bottom - r.right, r.bottom, client.bottom - r.left};
        TOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = m_hWnd;
        tool.uId = static_cast<UINT_PTR>(i + 1);
        tool.rect = r;
        tool.lpszText = const_cast<char*>(item.m_text.c_str());
        ::SendMessageA(m_toolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}
