// IDs of the window shown when a finished PDF cannot take its name.
#pragma once

#define IDD_SAVE_FAILED         141
#define IDC_SAVE_FAILED_TEXT    1042
#define IDC_SAVE_KEPT_AS        1043
