// IDs of the profile windows: the name of a new or renamed profile, and a
// profile's saving options.
#pragma once

#define IDD_PROFILE_NAME        150
#define IDC_PROFILE_NAME_TEXT   1060
#define IDC_PROFILE_NAME_EDIT   1061

#define IDD_PROFILE_SAVING      151
#define IDC_AUTO_SAVE           1065
#define IDC_SAVE_FOLDER         1066
#define IDC_NAME_TEMPLATE       1067
#define IDC_TOKENS_TEXT         1068
