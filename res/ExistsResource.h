// IDs of the windows for a PDF name that is already taken: the question
// (Replace, Append, Prepend, Cancel) and the password of a protected
// existing PDF; and the "if exists" list of a profile's Saving window.
#pragma once

#define IDD_FILE_EXISTS         160
#define IDD_PDF_PASSWORD        161

#define IDC_APPEND              1070
#define IDC_PREPEND             1071
#define IDC_EXISTS_TEXT         1072
#define IDC_PASSWORD_TEXT       1073
#define IDC_PASSWORD_EDIT       1074
#define IDC_IF_EXISTS           1075
