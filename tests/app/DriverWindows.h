// Finding and reading the windows of the application under test from the
// driver's own process. Texts are UTF-8, read through the wide functions,
// so a text in any script arrives as the application shows it.
#pragma once

#include <windows.h>

#include <string>

namespace driver {

// A visible dialog (class #32770) of the process: with exactly `title`, or
// any title when it is empty, but never one titled `exceptTitle` (nor, then,
// the progress window "Creating PDF").
HWND FindDialog(DWORD processId, const std::string& title, const std::string& exceptTitle);

// The same for a window of any class.
HWND FindTopLevel(DWORD processId, const std::string& className, const std::string& title,
                  const std::string& exceptTitle);

// The text of a control of another process (WM_GETTEXT, which, unlike
// GetWindowText, asks the control itself).
std::string ControlText(HWND control);

// The texts of a dialog's static controls, joined by blanks.
std::string StaticTexts(HWND dialog);

// The name of a window's class.
std::string ClassName(HWND window);

// Sets the text of a control of another process (WM_SETTEXT) from UTF-8.
void SetControlText(HWND control, const std::string& text);

// Ends the session for `window` as Windows does at log-off: WM_QUERYENDSESSION,
// then, `pauseMs` later (the time other programs take to answer the query),
// WM_ENDSESSION, each waited for at most 10 seconds. Returns the answer to
// the query ("1" lets the session end), or "no answer".
std::string EndSession(HWND window, DWORD pauseMs = 0);

}  // namespace driver
