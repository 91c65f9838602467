// The layout arithmetic on plain strip states: a strip 20 pixels high
// (button size 17) with labels 40, 60 and 30 pixels wide unless a case says
// otherwise. Hit tests of tabs use real polygon regions, as the control does.
#include "ui/TabCopyName.h"
#include "ui/TabLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TabStyle;

StripState Strip(DWORD style, int width, std::vector<int> labels = {40, 60, 30}, int height = 20) {
    StripState s;
    s.style = style;
    s.width = width;
    s.height = height;
    s.tabs.resize(labels.size());
    s.labelWidths = labels;
    return s;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

std::vector<std::string> Rects(const StripState& s) {
    std::vector<std::string> out;
    for (const TabGeometry& t : s.tabs) out.push_back(Text(t.rect));
    return out;
}

std::vector<TabShape> Shapes(const StripState& s) {
    std::vector<TabShape> out;
    for (const TabGeometry& t : s.tabs) out.push_back(t.shape);
    return out;
}

// Hit test with regions made from the tabs' polygons.
int Hit(const StripState& s, POINT p) {
    return HitTest(s, p, [&](int i, POINT at) {
        const TabGeometry& t = s.tabs[static_cast<size_t>(i)];
        auto points = TabPolygon(t.shape, t.rect, s.Has(TopSide));
        HRGN region = ::CreatePolygonRgn(points.data(), 6, WINDING);
        bool inside = ::PtInRegion(region, at.x, at.y) != FALSE;
        ::DeleteObject(region);
        return inside;
    });
}

constexpr TabShape W = TabShape::Whole, T = TabShape::Tucked, E = TabShape::Edge,
                   ES = TabShape::EdgeSelected, Hd = TabShape::Hidden;

TEST(TabWidths, OverlapByHalfTheHeightWithOwnOrEqualWidths) {
    struct Case {
        DWORD style;
        int right;
        std::vector<std::string> rects;
        std::vector<std::string> textRects;
    };
    const Case cases[] = {
        {TopSide, 182, {"0,0,64,18", "54,0,138,18", "128,0,182,18"}, {"10,0,54,18", "64,0,128,18", "138,0,172,18"}},
        {TopSide | EqualWidth, 232, {"0,0,84,18", "74,0,158,18", "148,0,232,18"},
         {"10,0,74,18", "84,0,148,18", "158,0,222,18"}},
        {0, 182, {"0,1,64,19", "54,1,138,19", "128,1,182,19"}, {"10,1,54,19", "64,1,128,19", "138,1,172,19"}},
    };
    for (const Case& c : cases) {
        StripState s = Strip(c.style, 300);
        EXPECT_EQ(CalcTabWidths(s), c.right) << c.style;
        EXPECT_EQ(Rects(s), c.rects) << c.style;
        std::vector<std::string> text;
        for (const TabGeometry& t : s.tabs) text.push_back(Text(t.textRect));
        EXPECT_EQ(text, c.textRects) << c.style;
    }
    StripState none = Strip(TopSide, 300, {});
    EXPECT_EQ(CalcTabWidths(none), 0);
}

TEST(TabLayout, ButtonsAppearOnlyWhileTabsDoNotFit) {
    struct Case {
        DWORD style;
        int width;
        std::vector<int> labels;
        ButtonStates expected;
    };
    const Case cases[] = {
        // 182 pixels of tabs fit 182 pixels of strip exactly.
        {AutoHideButtons | TopSide, 182, {40, 60, 30}, {0, 0, 0, 0, 0}},
        {AutoHideButtons | TopSide, 181, {40, 60, 30}, {1, 1, 0, 0, 0}},
        // One tab never scrolls, however narrow the strip.
        {AutoHideButtons | TopSide, 30, {200}, {0, 0, 0, 0, 0}},
        // The close button's width counts against the tabs.
        {AutoHideButtons | TopSide | CloseButton, 202, {40, 60, 30}, {0, 0, 0, 0, 1}},
        {AutoHideButtons | TopSide | CloseButton, 201, {40, 60, 30}, {1, 1, 0, 0, 1}},
        {AutoHideButtons | FourButtons, 100, {40, 60, 30}, {1, 1, 1, 1, 0}},
        // Without AutoHideButtons the scroll buttons are always there.
        {TopSide, 1000, {40, 60, 30}, {1, 1, 0, 0, 0}},
        {TopSide | FourButtons | CloseButton, 1000, {40}, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        StripState s = Strip(c.style, c.width, c.labels);
        UpdateLayout(s, LayoutRequest::Refit, -1);
        EXPECT_EQ(s.buttons.prev, c.expected.prev) << c.style << " w=" << c.width;
        EXPECT_EQ(s.buttons.next, c.expected.next) << c.style << " w=" << c.width;
        EXPECT_EQ(s.buttons.first, c.expected.first) << c.style << " w=" << c.width;
        EXPECT_EQ(s.buttons.last, c.expected.last) << c.style << " w=" << c.width;
        EXPECT_EQ(s.buttons.close, c.expected.close) << c.style << " w=" << c.width;
    }
}

// A 150-pixel strip with two scroll buttons at the left (group 37 wide).
TEST(TabLayout, ScrollRequestsMoveTheFirstVisibleTab) {
    StripState s = Strip(AutoHideButtons | TopSide, 150);
    UpdateLayout(s, LayoutRequest::Refit, -1);
    EXPECT_EQ(s.firstVisible, 0);
    EXPECT_EQ(Rects(s), (std::vector<std::string>{"37,0,101,18", "91,0,175,18", "165,0,219,18"}));
    EXPECT_EQ(Shapes(s), (std::vector<TabShape>{T, T, W}));

    UpdateLayout(s, LayoutRequest::ScrollNext, -1);
    EXPECT_EQ(s.firstVisible, 1);
    EXPECT_EQ(Rects(s), (std::vector<std::string>{"37,1,47,19", "37,0,121,18", "111,0,165,18"}));
    EXPECT_EQ(Shapes(s), (std::vector<TabShape>{E, T, W}));
    EXPECT_EQ(Text(s.tabs[0].textRect), "0,0,0,0");

    UpdateLayout(s, LayoutRequest::ScrollNext, -1);
    EXPECT_EQ(s.firstVisible, 2);
    EXPECT_EQ(Rects(s)[2], "37,0,91,18");
    EXPECT_EQ(Shapes(s), (std::vector<TabShape>{Hd, E, W}));

    // The last tab ends within the strip: no further step.
    UpdateLayout(s, LayoutRequest::ScrollNext, -1);
    EXPECT_EQ(s.firstVisible, 2);

    // Refit keeps the smallest first index at which the last tab still fits.
    UpdateLayout(s, LayoutRequest::Refit, -1);
    EXPECT_EQ(s.firstVisible, 2);

    UpdateLayout(s, LayoutRequest::ScrollPrev, -1);
    EXPECT_EQ(s.firstVisible, 1);
    UpdateLayout(s, LayoutRequest::ScrollFirst, -1);
    EXPECT_EQ(s.firstVisible, 0);
    UpdateLayout(s, LayoutRequest::ScrollPrev, -1);
    EXPECT_EQ(s.firstVisible, 0);
    UpdateLayout(s, LayoutRequest::ScrollLast, -1);
    EXPECT_EQ(s.firstVisible, 2);
}

TEST(TabLayout, RefitScrollsBackWhenTheStripGrowsButNeverForward) {
    StripState s = Strip(TopSide, 150);
    s.firstVisible = 2;
    s.width = 200;  // at first index 1 the last tab ends at 165
    UpdateLayout(s, LayoutRequest::Refit, -1);
    EXPECT_EQ(s.firstVisible, 1);
    s.width = 400;
    UpdateLayout(s, LayoutRequest::Refit, -1);
    EXPECT_EQ(s.firstVisible, 0);
    s.width = 60;  // narrower again: Refit does not scroll forward
    UpdateLayout(s, LayoutRequest::Refit, -1);
    EXPECT_EQ(s.firstVisible, 0);
    // ScrollNext stops at the last tab.
    s.firstVisible = 2;
    UpdateLayout(s, LayoutRequest::ScrollNext, -1);
    EXPECT_EQ(s.firstVisible, 2);
}

TEST(TabLayout, EnsureVisibleBringsTheSelectedTabIn) {
    struct Case {
        int firstVisible;
        int sel;
        int index;
        int expected;
    };
    const Case cases[] = {
        {0, 2, 2, 2},  // the last tab: scroll until it ends within the strip
        {0, 1, 1, 1},
        {1, 0, 0, 0},  // the edge slice: one step back
        {2, 2, 2, 2},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StripState s = Strip(AutoHideButtons | TopSide, 150);
        s.firstVisible = c.firstVisible;
        s.sel = c.sel;
        UpdateLayout(s, LayoutRequest::EnsureVisible, c.index);
        EXPECT_EQ(s.firstVisible, c.expected) << c.firstVisible << " " << c.index;
    }
    StripState slice = Strip(AutoHideButtons | TopSide, 150);
    slice.firstVisible = 1;
    slice.sel = 0;
    UpdateLayout(slice, LayoutRequest::Recompute, -1);
    EXPECT_EQ(slice.tabs[0].shape, ES);
}

TEST(TabLayout, ButtonsRightPutsTabsAtTheLeftEdge) {
    StripState s = Strip(TopSide | ButtonsRight, 150);
    UpdateLayout(s, LayoutRequest::Refit, -1);
    EXPECT_EQ(Rects(s), (std::vector<std::string>{"0,0,64,18", "54,0,138,18", "128,0,182,18"}));
    // The available edge is 150 - 37: two steps until the last tab ends within it.
    UpdateLayout(s, LayoutRequest::ScrollNext, -1);
    UpdateLayout(s, LayoutRequest::ScrollNext, -1);
    EXPECT_EQ(s.firstVisible, 2);
    EXPECT_EQ(Rects(s)[1], "0,1,10,19");  // the slice is not moved behind a group
    EXPECT_EQ(Rects(s)[2], "0,0,54,18");
}

TEST(TabLayout, EdgeSliceSitsBehindTheWholeButtonGroup) {
    // Close and four buttons: 5 x 17 + 3 = 88 pixels.
    StripState s = Strip(TopSide | FourButtons | CloseButton, 150);
    s.firstVisible = 1;
    UpdateLayout(s, LayoutRequest::Recompute, -1);
    EXPECT_EQ(Rects(s)[0], "88,1,98,19");
    EXPECT_EQ(Rects(s)[1], "88,0,172,18");
}

TEST(TabPolygon, SixPointsPerShapeAndSide) {
    const RECT r{10, 0, 74, 18};  // H 18: h2 9, h4 4, m 9
    struct Case {
        TabShape shape;
        bool topSide;
        std::vector<std::pair<LONG, LONG>> points;
    };
    const Case cases[] = {
        {W, true, {{10, 19}, {14, 9}, {19, 0}, {65, 0}, {70, 9}, {74, 19}}},
        {T, true, {{10, 19}, {14, 9}, {19, 0}, {65, 0}, {70, 9}, {65, 19}}},
        {W, false, {{10, 0}, {14, 9}, {19, 18}, {65, 18}, {70, 9}, {74, 0}}},
        {T, false, {{10, 0}, {14, 9}, {19, 18}, {65, 18}, {70, 9}, {65, 0}}},
        {ES, true, {{10, 19}, {10, 0}, {19, 19}, {19, 19}, {19, 19}, {19, 19}}},
        {E, true, {{10, 19}, {14, 9}, {10, 0}, {10, 0}, {10, 0}, {10, 0}}},
        {ES, false, {{10, 0}, {10, 18}, {19, 0}, {19, 0}, {19, 0}, {19, 0}}},
        {E, false, {{10, 0}, {14, 9}, {10, 18}, {10, 18}, {10, 18}, {10, 18}}},
        {Hd, true, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        auto points = TabPolygon(c.shape, r, c.topSide);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(points[i].x, c.points[i].first) << int(c.shape) << c.topSide << " point " << i;
            EXPECT_EQ(points[i].y, c.points[i].second) << int(c.shape) << c.topSide << " point " << i;
        }
    }
}

TEST(TabHitTest, ButtonCellsAndTabEdges) {
    struct Case {
        DWORD style;
        std::vector<std::pair<int, int>> pointsAndHits;  // x at y = 5, expected hit
    };
    const int w = 150;
    const Case cases[] = {
        // prev [0,18) next [18,37), then tab 0 from x 37.
        {TopSide, {{0, BtnPrev}, {17, BtnPrev}, {18, BtnNext}, {36, BtnNext}, {60, 0}}},
        // first [0,18) prev [18,35) next [35,53) last [53,71).
        {TopSide | FourButtons,
         {{0, BtnFirst}, {17, BtnFirst}, {18, BtnPrev}, {34, BtnPrev}, {35, BtnNext}, {52, BtnNext},
          {53, BtnLast}, {70, BtnLast}}},
        // close [0,18), then prev from 17 (close wins the shared column).
        {TopSide | CloseButton, {{0, BtnClose}, {17, BtnClose}, {18, BtnPrev}, {34, BtnPrev}, {35, BtnNext}, {53, BtnNext}}},
        {TopSide | ButtonsRight, {{113, BtnPrev}, {131, BtnPrev}, {132, BtnNext}, {149, BtnNext}, {112, 1}}},
        {TopSide | ButtonsRight | FourButtons,
         {{79, BtnFirst}, {96, BtnFirst}, {97, BtnPrev}, {114, BtnPrev}, {115, BtnNext}, {131, BtnNext},
          {132, BtnLast}, {149, BtnLast}}},
        {TopSide | ButtonsRight | FourButtons | CloseButton,
         {{132, BtnClose}, {149, BtnClose}, {131, BtnLast}, {115, BtnLast}, {114, BtnNext}}},
    };
    for (const Case& c : cases) {
        StripState s = Strip(c.style, w);
        UpdateLayout(s, LayoutRequest::Refit, -1);
        for (auto [x, expected] : c.pointsAndHits) {
            EXPECT_EQ(Hit(s, POINT{x, 5}), expected) << "style " << c.style << " x " << x;
        }
    }
}

TEST(TabHitTest, SlantedSidesAndTheNotchBetweenTabs) {
    StripState s = Strip(AutoHideButtons | TopSide, 300);
    UpdateLayout(s, LayoutRequest::Refit, -1);
    // Tab 0 (0..64) and tab 1 (54..138) overlap by 10 pixels.
    EXPECT_EQ(Hit(s, POINT{30, 9}), 0);
    EXPECT_EQ(Hit(s, POINT{1, 2}), HitNowhere);   // above the left slant
    EXPECT_EQ(Hit(s, POINT{59, 16}), 1);          // lower overlap: tab 1 lies on top
    EXPECT_EQ(Hit(s, POINT{59, 2}), HitNowhere);  // the notch between the tops
    EXPECT_EQ(Hit(s, POINT{250, 9}), HitNowhere);
    // A hidden tab is never hit, even where its old box lies.
    StripState scrolled = Strip(AutoHideButtons | TopSide, 150);
    scrolled.firstVisible = 2;
    UpdateLayout(scrolled, LayoutRequest::Recompute, -1);
    EXPECT_EQ(scrolled.tabs[0].shape, Hd);
    EXPECT_EQ(Hit(scrolled, POINT{60, 9}), 2);
}

TEST(TabHitTest, VerticalStripTurnsTheClientPoint) {
    // Client 20 wide, 150 high: the strip's x runs up from the bottom.
    POINT p = ClientToStrip(POINT{5, 140}, 150, true);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 5);
    p = ClientToStrip(POINT{5, 140}, 150, false);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 140);
}

TEST(TabLayout, EditorBoxIsCentredOnTheLabelAndFitted) {
    EXPECT_EQ(Text(EditorBox(RECT{10, 0, 60, 18}, 12)), "12,3,60,17");
    EXPECT_EQ(Text(EditorBox(RECT{10, 0, 60, 18}, 20)), "12,0,60,18");

    // The editor of the last tab would pass the strip's end: scroll first.
    StripState s = Strip(AutoHideButtons | TopSide, 150);
    s.sel = 2;
    EditorFit fit;
    fit.textHeight = 12;
    UpdateLayout(s, LayoutRequest::PlaceEditor, 2, &fit);
    ASSERT_TRUE(fit.placed);
    EXPECT_EQ(s.firstVisible, 2);
    EXPECT_LE(fit.box.right, 150);
    EXPECT_EQ(fit.box.left, s.tabs[2].textRect.left + 2);
}

TEST(TabLayout, DropMarkerStaysSevenPixelsFromTheEnd) {
    StripState s = Strip(AutoHideButtons | TopSide, 300);
    UpdateLayout(s, LayoutRequest::Refit, -1);
    EXPECT_EQ(DropMarkerX(s, 1), 64 - 5 - 3);   // left of tab 1's label - h/4 - 3
    EXPECT_EQ(DropMarkerX(s, 3), 172 + 5 - 3);  // after the last tab
    s.width = 170;
    EXPECT_EQ(DropMarkerX(s, 3), 163);
}

TEST(TabLayout, DockingTakesTheStripsSide) {
    struct Case {
        DWORD style;
        const char* strip;
        const char* remaining;
    };
    const Case cases[] = {
        {TopSide, "0,0,200,20", "0,20,200,100"},
        {0, "0,80,200,100", "0,0,200,80"},
        {Vertical | TopSide, "0,0,20,100", "20,0,200,100"},
        {Vertical, "180,0,200,100", "0,0,180,100"},
    };
    for (const Case& c : cases) {
        RECT remaining{0, 0, 200, 100};
        EXPECT_EQ(Text(DockRect(c.style, 20, remaining)), c.strip) << c.style;
        EXPECT_EQ(Text(remaining), c.remaining) << c.style;
    }
}

TEST(CopyLabel, NumbersCopiesWithTheFirstFreeNumber) {
    struct Case {
        const char* label;
        std::vector<std::string> existing;
        const char* copy;
    };
    const Case cases[] = {
        {"Page", {"Page"}, "Page (2)"},
        {"Page", {"Page", "Page (2)"}, "Page (3)"},
        {"Page (2)", {"Page", "Page (2)"}, "Page (3)"},
        {"Scan (9)", {"Scan (9)"}, "Scan (2)"},
        {"Scan(1)", {"Scan(1)"}, "Scan(1) (2)"},
        {"Scan(12)", {"Scan(12)", "Scan(2)"}, "Scan(3)"},
        {"Scan(09)", {"Scan(09)"}, "Scan(09) (2)"},
        {"(5)", {"(5)"}, "(5) (2)"},
        {"", {""}, " (2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(CopyLabel(c.label, c.existing), c.copy) << c.label;
}

}  // namespace
