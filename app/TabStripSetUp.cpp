#include "app/TabStripSetUp.h"

namespace {

LOGFONTA StripFont() {
    LOGFONTA font{};
    font.lfHeight = 15;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_STRING_PRECIS;
    font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lstrcpynA(font.lfFaceName, "Courier", LF_FACESIZE);
    return font;
}

}  // namespace

void SetUpTabStrip(CCustomTabCtrl& strip) {
    using namespace TabStyle;
    strip.ModifyStyle(0, EqualWidth | AutoHideButtons | TopSide);
    strip.UpdateLayout(LayoutRequest::Refit, strip.GetCurSel());
    ::InvalidateRect(strip.GetSafeHwnd(), nullptr, FALSE);
    strip.SetTabFont(StripFont(), TRUE);
    for (const char* label : {"Optimization", "Description", "Security"}) {
        strip.InsertItem(strip.GetItemCount(), label, 0);
    }
    if (strip.GetItemCount() > 0) strip.SetCurSel(0);
}
