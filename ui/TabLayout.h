// The tab strip's layout arithmetic over plain rectangles: tab widths, the
// placing of tabs behind the button group, scrolling and refitting, tab
// polygons, button boxes and hit tests. Everything is in strip coordinates:
// the client rectangle, with width and height exchanged for a vertical strip.
#pragma once

#include "ui/TabTypes.h"

#include <array>
#include <functional>
#include <vector>

struct TabGeometry {
    RECT rect{};      // outline box
    RECT textRect{};  // label box
    TabShape shape = TabShape::Hidden;
};

struct ButtonStates {
    int prev = BtnAbsent;
    int next = BtnAbsent;
    int first = BtnAbsent;
    int last = BtnAbsent;
    int close = BtnAbsent;
};

// What the layout works on: styles, strip size, selection, scroll position,
// button states and one geometry and one measured label width per tab.
struct StripState {
    DWORD style = 0;
    int width = 0;
    int height = 0;
    int sel = -1;
    int firstVisible = 0;
    ButtonStates buttons;
    std::vector<TabGeometry> tabs;
    std::vector<int> labelWidths;

    bool Has(DWORD bit) const { return (style & bit) != 0; }
    int Count() const { return static_cast<int>(tabs.size()); }
    int ButtonSize() const { return height - 3; }
};

// The label editor's placement, asked for with LayoutRequest::PlaceEditor.
struct EditorFit {
    int textHeight = 0;  // height of the label in the editor's font
    RECT box{};          // where the editor goes
    bool placed = false;
};

// Gives every tab its boxes from the label widths; returns the right edge
// of the last tab, 0 with no tabs.
int CalcTabWidths(StripState& strip);

// Shapes and moves the tabs for the scroll position; `offset` is the width
// of the button group at the left.
void PlaceTabs(StripState& strip, int offset);

// The six points of a tab's polygon.
std::array<POINT, 6> TabPolygon(TabShape shape, const RECT& rect, bool topSide);

// Buttons counted for the group width: close 1, scroll buttons 2 or 4.
int ButtonsCounted(const StripState& strip);
// Buttons as the hit test and the painting count them: close 1, previous and
// next 2, first and last 2 more.
int ButtonUnits(const ButtonStates& buttons);

// Recomputes boxes, shapes and button states, scrolling as asked.
void UpdateLayout(StripState& strip, LayoutRequest request, int index, EditorFit* editor = nullptr);

// The editor's box from a label box and the label's text height.
RECT EditorBox(const RECT& textRect, int textHeight);

// Scroll action of a button.
LayoutRequest ButtonAction(int buttonId);

// Hit test in strip coordinates: a ButtonId, a tab index, or HitNowhere.
// `tabContains` decides whether tab i's polygon holds the point.
int HitTest(const StripState& strip, POINT point,
            const std::function<bool(int index, POINT point)>& tabContains);

// A client point in strip coordinates (turned for a vertical strip).
POINT ClientToStrip(POINT client, int clientHeight, bool vertical);

// Left x of the drop marker for insertion before tab `dropIndex` (count: after
// the last tab), never closer than 7 pixels to the strip's right end.
int DropMarkerX(const StripState& strip, int dropIndex);

// Docking in a parent's remaining area: the strip keeps its thickness and
// takes it from the side its style names (top or bottom when horizontal,
// left or right when vertical); `remaining` shrinks by it. Returns the
// strip's new rectangle.
RECT DockRect(DWORD style, int thickness, RECT& remaining);
