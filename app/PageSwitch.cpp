/*
 * Only a click or a selection change that names an existing tab moves the page; anything else
 * keeps the shown one.
 */
#include "app/PageSwitch.h"

#include "ui/TabTypes.h"

#include <commctrl.h>

int PageAfterStripNotice(int code, int item, int shownPage, int pageCount) {
    const bool namesATab = code == static_cast<int>(NM_CLICK) || code == TabSelChanged;
    if (!namesATab || item < 0 || item >= pageCount) return shownPage;
    return item;
}
