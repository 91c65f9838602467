// Which option page the main dialog shows after a notification of its tab
// strip. The page follows the selected tab: a press on a tab, and a change
// of selection (which the second press of a double click also makes, without
// a click notification), show that tab's page; a press that hits no tab (the
// strip's empty part, a scroll or close button) keeps the page shown, so the
// dialog never stands without a page while a tab is drawn selected.
#pragma once

int PageAfterStripNotice(int code, int item, int shownPage, int pageCount);
