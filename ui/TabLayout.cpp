/*
 * Computes the geometry of a horizontal tab strip held in a StripState. CalcTabWidths lays every
 * tab out from x = 0 with overlapping slopes. PlaceTabs then turns tabs before firstVisible into
 * hidden tabs or an edge sliver and shifts the rest past the buttons. UpdateLayout decides which
 * scroll and close buttons exist, moves firstVisible according to each LayoutRequest, and reruns
 * the pair. HitTest, DropMarkerX and EditorBox read the resulting rectangles, and DockRect carves
 * the strip out of a parent rectangle.
 */
#include "ui/TabLayout.h"

#include <algorithm>

namespace {

int Width(const RECT& r) { return r.right - r.left; }

// PlaceTabs shifts rects in place, so it needs a fresh CalcTabWidths first; this pairs the two
// after every change to firstVisible.
void Recompute(StripState& strip, int offset) {
    CalcTabWidths(strip);
    PlaceTabs(strip, offset);
}

int LastRight(const StripState& strip) { return strip.tabs.back().rect.right; }

// The smallest first index at which the last tab still ends before `avail`;
// never scrolls forward.
void FitToEnd(StripState& strip, int offset, int avail) {
    if (strip.firstVisible < 0) return;
    bool stepped = false;
    // Steps back while the last tab ends short of avail, then undoes the final step. Example: if
    // first index 5 and then 4 and 3 leave the last tab short but 2 makes it overflow, the loop
    // stops at 2 and the result is 3.
    while (LastRight(strip) < avail) {
        --strip.firstVisible;
        stepped = true;
        if (strip.firstVisible < 0) break;
        Recompute(strip, offset);
    }
    if (stepped) {
        ++strip.firstVisible;
        Recompute(strip, offset);
    }
}

// Moves the editor box into the available width, scrolling forward while the
// selected tab is not the first visible one.
void FitEditor(StripState& strip, int offset, int avail, EditorFit& editor) {
    if (strip.sel < 0 || strip.sel >= strip.Count()) return;
    for (;;) {
        RECT box = EditorBox(strip.tabs[static_cast<size_t>(strip.sel)].textRect, editor.textHeight);
        if (box.right > avail) {
            if (strip.firstVisible < strip.sel) {
                ++strip.firstVisible;
                Recompute(strip, offset);
                continue;
            }
            box.right = avail;
        }
        editor.box = box;
        editor.placed = true;
        return;
    }
}

void EnsureVisible(StripState& strip, int index, int offset, int avail) {
    PlaceTabs(strip, offset);
    if (index < 0 || index >= strip.Count()) return;
    const TabGeometry& tab = strip.tabs[static_cast<size_t>(index)];
    // If the wanted tab is the edge sliver, one step back shows it in full.
    if (tab.shape == TabShape::EdgeSelected || tab.shape == TabShape::Edge) {
        --strip.firstVisible;
        Recompute(strip, offset);
        return;
    }
    const int leftLimit = strip.Has(TabStyle::ButtonsRight) ? 0 : offset;
    while (strip.firstVisible < index) {
        const TabGeometry& t = strip.tabs[static_cast<size_t>(index)];
        // Scrolling continues only while the tab is Whole (selected or last), overflows avail, and
        // still starts right of leftLimit.
        if (t.shape != TabShape::Whole || t.rect.right <= avail || t.rect.left <= leftLimit) return;
        ++strip.firstVisible;
        Recompute(strip, offset);
    }
}

}  // namespace

int CalcTabWidths(StripState& strip) {
    const int h = strip.height;
    const int t = strip.Has(TabStyle::TopSide) ? 0 : 1;
    int widest = 0;
    for (int w : strip.labelWidths) widest = std::max(widest, w);
    int x = 0;
    int right = 0;
    for (size_t i = 0; i < strip.tabs.size(); ++i) {
        const int width = strip.Has(TabStyle::EqualWidth) ? widest : strip.labelWidths[i];
        TabGeometry& tab = strip.tabs[i];
        // Each tab is h + label + 4 wide with its text inset by h/2, and the next tab starts h/2
        // before this one ends. With h = 20 and labels 30 and 40: tab 0 spans 0-54 with text
        // 10-44, tab 1 spans 44-108 with text 54-98, and the result is 108.
        tab.rect = RECT{x, t, x + h + width + 4, h + t - 2};
        tab.textRect = RECT{x + h / 2, t, x + h / 2 + width + 4, h + t - 2};
        right = tab.rect.right;
        x += (h + width + 4) - h / 2;
    }
    return right;
}

void PlaceTabs(StripState& strip, int offset) {
    const int h = strip.height;
    if (strip.Has(TabStyle::ButtonsRight)) offset = 0;
    const int count = strip.Count();
    for (int i = 0; i < count; ++i) {
        TabGeometry& tab = strip.tabs[static_cast<size_t>(i)];
        // Tabs before the edge take no space: offset drops by each one's width less the h/2
        // overlap, which pulls later tabs left.
        if (i < strip.firstVisible - 1) {
            tab.shape = TabShape::Hidden;
            SetRectEmpty(&tab.textRect);
            offset += h / 2 - Width(tab.rect);
        } else if (i == strip.firstVisible - 1) {
            tab.shape = i == strip.sel ? TabShape::EdgeSelected : TabShape::Edge;
            const int widthBefore = Width(tab.rect);
            // The sliver is h/2 wide; with left-side buttons it sits at units * ButtonSize() + 3,
            // the same width as btnsW in UpdateLayout.
            tab.rect = RECT{0, 1, h / 2, h - 1};
            if (!strip.Has(TabStyle::ButtonsRight)) {
                const int units = (strip.Has(TabStyle::FourButtons) ? 4 : 2) |
                                  (strip.Has(TabStyle::CloseButton) ? 1 : 0);
                OffsetRect(&tab.rect, units * strip.ButtonSize() + 3, 0);
            }
            SetRectEmpty(&tab.textRect);
            // Offset falls by the tab's advance so that the first visible tab starts at the
            // original offset. With h = 20, a 54-wide tab takes offset 51 down to 7, and the next
            // tab, laid out at 44, lands at 51.
            offset += h / 2 - widthBefore;
        } else {
            // Only the selected tab and the last tab are Whole; others are Tucked, ending at R -
            // h/2 in TabPolygon.
            tab.shape = (i == strip.sel || i == count - 1) ? TabShape::Whole : TabShape::Tucked;
            OffsetRect(&tab.rect, offset, 0);
            OffsetRect(&tab.textRect, offset, 0);
        }
    }
}

// Always returns six points: shapes with fewer corners repeat their last point, and Hidden gives
// six zero points.
std::array<POINT, 6> TabPolygon(TabShape shape, const RECT& rect, bool topSide) {
    const LONG L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const LONG H = B - T, h2 = H / 2, h4 = H / 4, m = H / 2;
    // Without TopSide the tab hangs from the top: the bottom and top swap.
    const LONG base = topSide ? B + 1 : T;
    const LONG peak = topSide ? T : B;
    switch (shape) {
    case TabShape::EdgeSelected: {
        const POINT tip{L + h2, base};
        return {POINT{L, base}, POINT{L, peak}, tip, tip, tip, tip};
    }
    case TabShape::Edge: {
        const POINT end{L, peak};
        return {POINT{L, base}, POINT{L + h4, m}, end, end, end, end};
    }
    case TabShape::Whole:
    case TabShape::Tucked: {
        const POINT last = shape == TabShape::Whole ? POINT{R, base} : POINT{R - h2, base};
        return {POINT{L, base}, POINT{L + h4, m}, POINT{L + h2, peak},
                POINT{R - h2, peak}, POINT{R - h4, m}, last};
    }
    case TabShape::Hidden:
    default:
        return {};
    }
}

// Counts button units from the style: one for close, plus four or two once scroll buttons exist.
// ButtonUnits counts from the button states instead, with two for the prev/next pair and two for
// first/last.
int ButtonsCounted(const StripState& strip) {
    int counted = strip.Has(TabStyle::CloseButton) ? 1 : 0;
    if (strip.buttons.prev != BtnAbsent) counted += strip.Has(TabStyle::FourButtons) ? 4 : 2;
    return counted;
}

int ButtonUnits(const ButtonStates& buttons) {
    return (buttons.close != BtnAbsent ? 1 : 0) + (buttons.prev != BtnAbsent ? 2 : 0) +
           (buttons.first != BtnAbsent ? 2 : 0);
}

void UpdateLayout(StripState& strip, LayoutRequest request, int index, EditorFit* editor) {
    const int w = strip.width;
    const int h = strip.height;
    const int bs = strip.ButtonSize();
    const int count = strip.Count();

    int counted = 0;
    int closeW = 0;
    if (strip.Has(TabStyle::CloseButton)) {
        closeW = h;
        counted = 1;
        // A state that is not absent survives a relayout; only absent buttons are reset to normal.
        if (strip.buttons.close == BtnAbsent) strip.buttons.close = BtnNormal;
    } else {
        strip.buttons.close = BtnAbsent;
    }

    const int total = CalcTabWidths(strip);

    // With AutoHideButtons, a single tab, or tabs that all fit beside the close button, hide every
    // scroll button and show the strip from tab 0.
    if (strip.Has(TabStyle::AutoHideButtons) && (count < 2 || total <= w - closeW)) {
        strip.buttons.first = strip.buttons.prev = strip.buttons.next = strip.buttons.last = BtnAbsent;
        strip.firstVisible = 0;
        PlaceTabs(strip, closeW);
        if (request == LayoutRequest::PlaceEditor && editor) {
            const int avail = strip.Has(TabStyle::ButtonsRight) ? w - closeW : w;
            FitEditor(strip, closeW, avail, *editor);
        }
        return;
    }

    if (strip.buttons.prev == BtnAbsent) strip.buttons.prev = strip.buttons.next = BtnNormal;
    if (strip.Has(TabStyle::FourButtons)) {
        counted += 4;
        if (strip.buttons.first == BtnAbsent) strip.buttons.first = strip.buttons.last = BtnNormal;
    } else {
        counted += 2;
        strip.buttons.first = strip.buttons.last = BtnAbsent;
    }

    // With no tabs the button states are still updated, but no geometry is placed.
    if (count == 0) return;
    // Button block plus a 3-pixel gap. With close, two scroll buttons and ButtonSize() 16, this is
    // 3 * 16 + 3 = 51.
    const int btnsW = counted * bs + 3;
    const int avail = strip.Has(TabStyle::ButtonsRight) ? w - btnsW : w;

    switch (request) {
    case LayoutRequest::ScrollPrev:
        PlaceTabs(strip, btnsW);
        if (strip.firstVisible > 0) {
            --strip.firstVisible;
            Recompute(strip, btnsW);
        }
        break;
    case LayoutRequest::ScrollNext:
        PlaceTabs(strip, btnsW);
        if (LastRight(strip) > avail && strip.firstVisible != count - 1) {
            ++strip.firstVisible;
            Recompute(strip, btnsW);
        }
        break;
    case LayoutRequest::EnsureVisible:
        EnsureVisible(strip, index, btnsW, avail);
        break;
    case LayoutRequest::Refit:
        PlaceTabs(strip, btnsW);
        FitToEnd(strip, btnsW, avail);
        break;
    case LayoutRequest::ScrollFirst:
        strip.firstVisible = 0;
        Recompute(strip, btnsW);
        break;
    case LayoutRequest::ScrollLast:
        // Jumps to the last tab, then FitToEnd pulls firstVisible back as far as the last tab
        // still fits.
        strip.firstVisible = count - 1;
        PlaceTabs(strip, btnsW);
        FitToEnd(strip, btnsW, avail);
        break;
    case LayoutRequest::PlaceEditor:
        PlaceTabs(strip, btnsW);
        if (editor) FitEditor(strip, btnsW, avail, *editor);
        break;
    case LayoutRequest::Recompute:
        Recompute(strip, btnsW);
        break;
    }
}

RECT EditorBox(const RECT& textRect, int textHeight) {
    RECT box = textRect;
    // A box taller than the text shrinks toward the text height, with the top moved first; the
    // left edge moves in by 2.
    if (box.bottom - box.top > textHeight) {
        box.top += (box.bottom - box.top - textHeight) / 2;
        box.bottom -= (box.bottom - box.top - textHeight) / 2;
    }
    box.left += 2;
    return box;
}

LayoutRequest ButtonAction(int buttonId) {
    switch (buttonId) {
    case BtnFirst: return LayoutRequest::ScrollFirst;
    case BtnPrev: return LayoutRequest::ScrollPrev;
    case BtnNext: return LayoutRequest::ScrollNext;
    case BtnLast: return LayoutRequest::ScrollLast;
    default: return LayoutRequest::Recompute;
    }
}

int HitTest(const StripState& strip, POINT p,
            const std::function<bool(int index, POINT point)>& tabContains) {
    const int w = strip.width;
    const int h = strip.height;
    const int bs = strip.ButtonSize();
    const bool right = strip.Has(TabStyle::ButtonsRight);
    const int n = ButtonUnits(strip.buttons);
    auto inside = [&](int left, int rightEdge) {
        RECT box{left, 0, rightEdge, h};
        return PtInRect(&box, p) != FALSE;
    };

    int x0 = 0;
    if (strip.buttons.close != BtnAbsent) {
        // Close is tested first, at the far right with ButtonsRight and otherwise at the left;
        // when present it shifts the scroll buttons by one ButtonSize().
        if (right ? inside(w - bs - 1, w) : inside(0, h - 2)) return BtnClose;
        x0 = bs;
    }
    if (strip.buttons.prev != BtnAbsent) {
        const bool four = n > 3 && strip.buttons.first != BtnAbsent;
        if (n > 3) {
            if (!right) {
                if (four && inside(x0, x0 + bs + 1)) return BtnFirst;
                if (inside(x0 + bs + 1, x0 + 2 * bs + 1)) return BtnPrev;
                if (inside(x0 + 2 * bs + 1, x0 + 3 * bs + 2)) return BtnNext;
                if (four && inside(x0 + 3 * bs + 2, x0 + 4 * bs + 3)) return BtnLast;
            } else {
                if (four && inside(w - 4 * bs - x0 - 3, w - 3 * bs - x0 - 2)) return BtnFirst;
                if (inside(w - 3 * bs - x0 - 2, w - 2 * bs - x0 - 1)) return BtnPrev;
                if (inside(w - 2 * bs - x0 - 1, w - x0 - bs - 1)) return BtnNext;
                if (four && inside(w - x0 - bs - 1, w - x0)) return BtnLast;
            }
        } else if (!right) {
            if (inside(x0, x0 + bs + 1)) return BtnPrev;
            if (inside(x0 + bs + 1, x0 + 2 * bs + 3)) return BtnNext;
        } else {
            if (inside(w - 2 * bs - x0 - 3, w - x0 - bs - 1)) return BtnPrev;
            if (inside(w - x0 - bs - 1, w - x0)) return BtnNext;
        }
    }
    // Tabs are tried in index order, skipping hidden ones; where tabs overlap, the first one that
    // tabContains accepts wins.
    for (int i = 0; i < strip.Count(); ++i) {
        if (strip.tabs[static_cast<size_t>(i)].shape == TabShape::Hidden) continue;
        if (tabContains(i, p)) return i;
    }
    return HitNowhere;
}

POINT ClientToStrip(POINT client, int clientHeight, bool vertical) {
    if (!vertical) return client;
    // A vertical strip is a rotated horizontal one: with clientHeight 100, the client point (5,
    // 30) maps to (70, 5).
    return POINT{clientHeight - client.y, client.x};
}

int DropMarkerX(const StripState& strip, int dropIndex) {
    const int h = strip.height;
    int x = 0;
    // A drop past the end is marked just right of the last tab's text, a negative index is marked
    // at 0, and the result never exceeds width - 7.
    if (dropIndex >= strip.Count()) {
        if (strip.tabs.empty()) return 0;
        x = strip.tabs.back().textRect.right + h / 4 - 3;
    } else if (dropIndex >= 0) {
        x = strip.tabs[static_cast<size_t>(dropIndex)].textRect.left - h / 4 - 3;
    }
    return std::min(x, strip.width - 7);
}

RECT DockRect(DWORD style, int thickness, RECT& remaining) {
    // Takes a band of the given thickness off remaining, from the top or left with TopSide and
    // otherwise from the bottom or right, and returns that band.
    const bool topSide = (style & TabStyle::TopSide) != 0;
    RECT strip = remaining;
    if ((style & TabStyle::Vertical) == 0) {
        if (topSide) {
            strip.bottom = strip.top + thickness;
            remaining.top += thickness;
        } else {
            strip.top = strip.bottom - thickness;
            remaining.bottom -= thickness;
        }
    } else if (topSide) {
        strip.right = strip.left + thickness;
        remaining.left += thickness;
    } else {
        strip.left = strip.right - thickness;
        remaining.right -= thickness;
    }
    return strip;
}
