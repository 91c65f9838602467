// The main dialog's tab strip: its styles, font and the three tabs of the
// option pages, the first one selected.
#pragma once

#include "ui/CustomTabCtrl.h"

void SetUpTabStrip(CCustomTabCtrl& strip);
