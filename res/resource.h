// Resource and control IDs shared by the templates and the handlers.
#pragma once

// Template, string and other resource IDs run from 100 to 132; the other res headers take 140,
// 141, 150, 151, 160 and 161, so no two resources share a number.
#define IDD_ABOUTBOX            100
#define IDS_ABOUTBOX            101
#define IDD_ORVPDF_DIALOG       102
#define IDR_MAINFRAME           128
#define IDD_OPTIMIZATION        129
#define IDD_DESCRIPTION         130
#define IDD_SECURITY            131
#define IDB_BANNER              132

// Main-window controls start at 1001; the other res headers use 1040 to 1075, above the highest
// value here (1054).
#define IDC_DO_NOTHING          1001
#define IDC_OPEN                1002
#define IDC_OPEN_FOLDER         1003
#define IDC_EMAIL_TO            1004
#define IDC_SAVE_AS             1005
#define IDC_BROWSE              1006
#define IDC_TAB                 1007
#define IDC_ABOUT_LINK          1028
#define IDC_BANNER              1029
#define IDC_PROFILE             1050
#define IDC_PROFILE_NEW         1051
#define IDC_PROFILE_RENAME      1052
#define IDC_PROFILE_DELETE      1053
#define IDC_PROFILE_SAVING      1054

// Optimization page (template 129).
#define IDC_COLOR_GRAY          1013
// The Optimization, Description and Security blocks reuse numbers (1013 is IDC_COLOR_GRAY,
// IDC_KEYWORDS and IDC_ALLOW_CHANGE); a control ID only has to be unique within its own dialog
// template.
#define IDC_COLOR_RGB           1014
#define IDC_COLOR_CMYK          1015
#define IDC_PRESET_SCREEN       1016
#define IDC_PRESET_EBOOK        1017
#define IDC_PRESET_PRINTER      1018
#define IDC_PRESET_PREPRESS     1019
#define IDC_PRESET_DEFAULT      1020
#define IDC_PRESET_DESCRIPTION  1021
#define IDC_COMPRESS_FONTS      1022
// While this box has PDF/A on, SecurityEnablingFor disables the Security page's controls and shows
// its IDC_PDFA_NOTE.
#define IDC_PDFA                1031

// Description page (template 130).
#define IDC_TITLE               1010
#define IDC_AUTHOR              1011
#define IDC_SUBJECT             1012
#define IDC_KEYWORDS            1013
#define IDC_CREATION_DATE       1014
#define IDC_CREATOR             1015
#define IDC_PRODUCER            1016
#define IDC_AUTO_FILL           1025
#define IDC_PDF_VERSION         1026

// Security page (template 131).
#define IDC_KEY_40              1001
// The three level buttons are consecutive, 1001 to 1003, in the same order as the KeyLengths rows
// and SecurityControls.
#define IDC_KEY_128             1002
#define IDC_KEY_AES256          1003
#define IDC_PDFA_NOTE           1032
#define IDC_SET_PASSWORD        1009
#define IDC_ALLOW_LOW_PRINT     1012
#define IDC_ALLOW_CHANGE        1013
#define IDC_ALLOW_COPY          1014
#define IDC_ALLOW_COMMENT       1015
#define IDC_ALLOW_FORM_FILL     1016
#define IDC_ALLOW_EXTRACT       1017
#define IDC_ALLOW_ASSEMBLE      1018
#define IDC_ALLOW_HIGH_PRINT    1019
#define IDC_USER_PASSWORD       1023
#define IDC_OWNER_PASSWORD      1024

// Both are multiples of 16 (0x10, 0x20), since a command passed through WM_SYSCOMMAND must keep
// its low four bits clear for the system.
#define IDM_ABOUTBOX            0x0010
#define IDM_PREVIEW             0x0020
