// Steps a user takes in the running dialog beyond typing and clicking:
// "Browse" with the Save As dialog and the overwrite question, the About box
// from the system menu, moving the focus with Tab, and a picture of the
// dialog. Each step records what it saw through `record`.
//
//   browse                press "Browse"
//   saveas:PATH           in the Save As dialog, type PATH and press Save
//   saveas-cancel         press Cancel in the Save As dialog
//   answer:ANSWER         answer the "File Exists" question: yes or replace,
//                         append, prepend, no or cancel
//   about[:PATH|:link]    open the About box through the system menu, read
//                         it (and save its picture as a BMP, or click its
//                         link), close it with OK
//   click-banner          click the banner
//   tab:N                 press Tab N times, recording the focused control
//   screenshot:PATH       save the dialog's window as a 24-bit BMP
//   preview:KEYS[:FOLDER] preview the job page by page (PreviewDriver.h)
//   end-session           end the session as Windows does at log-off
// and the mouse and keyboard steps of PageSteps.h.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace driver {

struct StepContext {
    DWORD processId;
    DWORD threadId;  // the dialog's thread
    HWND dialog;
    std::function<void(const std::string& key, const std::string& value)> record;
};

// Runs one step; false (after recording "failed") when a window it waits
// for does not appear within 30 seconds.
bool RunStep(const std::string& step, const StepContext& context);

}  // namespace driver
