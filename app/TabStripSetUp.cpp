/*
 * Styles the strip and refits its layout, then adds the three page tabs in page order and selects
 * the first.
 */
#include "app/TabStripSetUp.h"

void SetUpTabStrip(CCustomTabCtrl& strip) {
    using namespace TabStyle;
    strip.ModifyStyle(0, EqualWidth | AutoHideButtons | TopSide);
    strip.UpdateLayout(LayoutRequest::Refit, strip.GetCurSel());
    ::InvalidateRect(strip.GetSafeHwnd(), nullptr, FALSE);
    strip.SetTabFont(TabFontOf(15, "Courier"), TRUE);
    for (const char* label : {"Optimization", "Description", "Security"}) {
        strip.InsertItem(strip.GetItemCount(), label, 0);
    }
    // Guarded in case no tab was inserted.
    if (strip.GetItemCount() > 0) strip.SetCurSel(0);
}
