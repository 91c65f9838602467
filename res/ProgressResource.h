// IDs of the progress window's template and controls.
#pragma once

#define IDD_PROGRESS            140
#define IDC_PROGRESS_TEXT       1040
#define IDC_PROGRESS_BAR        1041
