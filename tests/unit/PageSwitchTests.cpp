// The page shown after each notification of the main dialog's tab strip.
#include "app/PageSwitch.h"
#include "ui/TabTypes.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

// The commctrl.h notification codes are unsigned, so they are cast once here to fit the case
// table's int code field.
constexpr int kClick = static_cast<int>(NM_CLICK);
constexpr int kDoubleClick = static_cast<int>(NM_DBLCLK);
constexpr int kRightClick = static_cast<int>(NM_RCLICK);

TEST(PageSwitch, ThePageFollowsTheTabAndStaysOnPressesBesideTheTabs) {
    struct Case {
        const char* what;
        int code;
        int item;
        int shown;
        int expected;
    };
    // HitNowhere and the Btn values in the item column stand for presses beside the tabs, and each
    // of those cases expects the shown page to stay.
    const Case cases[] = {
        {"press on a tab", kClick, 1, 0, 1},
        {"press on the shown page's tab", kClick, 2, 2, 2},
        {"press on the empty strip", kClick, HitNowhere, 1, 1},
        {"press on a scroll button", kClick, BtnNext, 2, 2},
        {"press on the close button", kClick, BtnClose, 0, 0},
        {"second press of a double click on another tab", TabSelChanged, 2, 1, 2},
        {"double click notice", kDoubleClick, 0, 2, 2},
        {"right button", kRightClick, 1, 0, 0},
        {"a tab without a page", TabSelChanged, 3, 1, 1},
    };
    for (const Case& c : cases) {
        // The page count is 3, so item 3 in the last case names no page and the shown page 1 is
        // kept.
        EXPECT_EQ(PageAfterStripNotice(c.code, c.item, c.shown, 3), c.expected) << c.what;
    }
}

}  // namespace
