// CCustomTabCtrl: the owner-drawn strip of slanted tabs with optional scroll
// and close buttons. It keeps one selected tab and reports mouse actions to
// its parent with WM_NOTIFY (TabNotifyRecord). A dialog names the window
// class "CCustomTabCtrl" in its template and binds the control with
// SubclassDlgItem; a plain window creates it with Create.
#pragma once

#include "framework/GdiScope.h"
#include "framework/Wnd.h"
#include "ui/CustomTabCtrlItem.h"
#include "ui/TabLayout.h"

#include <uxtheme.h>

#include <memory>
#include <string>
#include <vector>

class CCustomTabCtrl : public fw::CWnd {
public:
    CCustomTabCtrl();
    ~CCustomTabCtrl() override;

    // Registers the window class "CCustomTabCtrl" once; false on failure.
    static bool RegisterWindowClass();

    // The visual-styles library that LoadThemeData binds ("UxTheme.dll").
    static void SetThemeLibrary(const std::string& name);

    bool Create(DWORD style, const RECT& rect, HWND parent, UINT id);
    // Binds the object to an existing window of the class, such as a
    // dialog's control.
    bool SubclassWindow(HWND hwnd);
    bool SubclassDlgItem(UINT id, HWND dialog) { return SubclassWindow(::GetDlgItem(dialog, id)); }

    void ModifyStyle(DWORD remove, DWORD add);
    void SetTabFont(const LOGFONTA& font, BOOL redraw);

    int InsertItem(int index, const std::string& text, LPARAM data);
    int SetCurSel(int index);
    int GetCurSel() const { return m_sel; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The tab at `index`, or null when the index is not valid.
    const CCustomTabCtrlItem* GetItem(int index) const;
    int SetItemHighlight(int index, BOOL notifyAndEnsure, BOOL toggle);
    int HitTest(POINT client) const;
    int MoveItem(int from, int to);
    int CopyItem(int from, int to);
    int EditLabel(int index);
    void UpdateLayout(LayoutRequest request, int index);
    LRESULT NotifyParent(int item, int code, POINT point);

    // Takes the remaining client area of a parent: the strip keeps its
    // thickness, docks at the side its style says and moves there.
    void Dock(RECT& remaining);

    // Dragging is possible once both cursors are given; the control owns them.
    void SetDragCursors(HCURSOR move, HCURSOR copy);
    // Creates the tooltip child that shows each tab's label.
    bool CreateToolTips();
    HWND ToolTipWindow() const { return m_toolTip; }
    HWND EditorWindow() const { return m_edit; }

    int FirstVisible() const { return m_firstVisible; }
    ButtonStates Buttons() const;
    bool HasThemeImages() const { return m_themeLeft && m_themeRight; }
    const COLORREF* GlyphColors() const { return m_glyphColor; }

    // Runs the visual-styles load again (also on WM_THEMECHANGED).
    LRESULT LoadThemeData();

private:
    struct CursorTraits {
        using Type = HCURSOR;
        static Type Invalid() noexcept { return nullptr; }
        static void Close(Type h) noexcept { ::DestroyCursor(h); }
    };
    using Cursor = fw::UniqueHandle<CursorTraits>;

    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    bool OnPaint(WPARAM, LPARAM, LRESULT& result);
    bool OnEraseBkgnd(WPARAM, LPARAM, LRESULT& result);
    bool OnSize(WPARAM, LPARAM, LRESULT& result);
    bool OnLButtonDown(WPARAM, LPARAM, LRESULT& result);
    bool OnLButtonUp(WPARAM, LPARAM, LRESULT& result);
    bool OnLButtonDblClk(WPARAM, LPARAM, LRESULT& result);
    bool OnRButtonDown(WPARAM, LPARAM, LRESULT& result);
    bool OnRButtonDblClk(WPARAM, LPARAM, LRESULT& result);
    bool OnMouseMove(WPARAM, LPARAM, LRESULT& result);
    bool OnMouseLeave(WPARAM, LPARAM, LRESULT& result);
    bool OnTimer(WPARAM, LPARAM, LRESULT& result);
    bool OnThemeChanged(WPARAM, LPARAM, LRESULT& result);
    void OnEditUpdate();

    int PressProcessing(int hit, WPARAM keys, POINT point);
    int Select(int index, bool ensureVisible, bool toggle);
    void ReleaseButtons();
    void TrackDrag(POINT point);
    void EndEditing(bool takeText);

    // Layout snapshot of the members, and its results written back.
    StripState Snapshot(bool measure) const;
    void Apply(const StripState& strip);
    void PlaceEditorWindow(const RECT& box);
    void UpdateToolTips(int buttonsWidth);
    int MeasureTextHeight(const std::string& text) const;
    bool Has(DWORD bit) const;
    bool ValidIndex(int index) const { return index >= 0 && index < GetItemCount(); }
    void Invalidate(bool erase = false) const;
    int* ButtonStateOf(int buttonId);

    Cursor m_moveCursor;
    Cursor m_copyCursor;
    fw::Font m_font;
    fw::Font m_boldFont;
    int m_sel = -1;
    int m_firstVisible = 0;
    int m_dropIndex = 0;
    int m_btnPrev = 0, m_btnNext = 0, m_btnFirst = 0, m_btnLast = 0, m_btnClose = 0;
    int m_pressed = HitNowhere;
    DWORD m_pressTick = 0;
    COLORREF m_glyphColor[4]{};
    fw::Bitmap m_glyphs;
    fw::Bitmap m_themeLeft;
    fw::Bitmap m_themeRight;
    BOOL m_themeLeftHorizontal = FALSE;
    BOOL m_themeRightHorizontal = FALSE;
    MARGINS m_themeLeftMargins{};
    MARGINS m_themeRightMargins{};
    HWND m_toolTip = nullptr;
    HWND m_edit = nullptr;
    std::vector<std::unique_ptr<CCustomTabCtrlItem>> m_items;
};

// A label font of the given height and face, regular weight, default
// character set, string output and character clipping precision.
LOGFONTA TabFontOf(int height, const char* face);
// The label font the control starts with.
LOGFONTA DefaultTabFont();
