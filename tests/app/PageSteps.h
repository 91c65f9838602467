// Steps of mouse and keyboard input on the dialog and its option pages, sent
// through SendInput as the devices send them, so focus changes, keyboard
// navigation and message boxes happen as they do for a user:
//
//   page:N            show page N (0 Optimization, 1 Description, 2 Security)
//                     and hide the others, as choosing its tab does
//   click:WHERE:ID    a mouse click in the middle of control ID of "main" (the
//                     dialog) or of page N
//   fill:TITLE:ID:TEXT  TEXT put into control ID of the application's window
//                     whose title starts with TITLE (one that asks for text,
//                     which is never answered as a message box); in a
//                     drop-down list, the item with that text is chosen
//   press:TITLE:ID    a press of button ID of that window
//   type:TEXT         TEXT typed on the keyboard into the focused control, in
//                     any script
//   key:NAME          a key: tab, return, escape, space, home, end, delete,
//                     backspace, with "shift+" or "ctrl+" in front as wanted
//   shown             records the pages shown, as "1" (or "none")
//   wait:PATH         records "wait=PATH" and waits up to a minute until the
//                     file PATH exists, while the test acts from outside
//   focus             records where the focus is, as "main:ID" or "N:ID"
//   state:WHERE:ID    records the control's text, check state and whether
//                     it is enabled, as "text|check|enabled"
//   boxes[:N]         answers the message boxes open now; with N, first
//                     waits up to 10 s until the steps so far have answered
//                     N boxes in all (a box the application raises late)
//   capture           records which control holds the mouse capture
//
// A message box that a step opens is recorded ("messagebox", as
// "caption|text") and answered with its default button; where the focus is
// then goes to "focus_after_box".
#pragma once

#include "DialogSteps.h"

#include <functional>
#include <string>

namespace driver {

// Runs `name` when it is one of the steps above; false for any other name.
bool RunInputStep(const std::string& name, const std::string& argument,
                  const StepContext& context);

// Records where the dialog, its tab strip and its pages stand on the screen
// ("dialog_rect", "strip_rect", "page_rect_N" as left,top,right,bottom), which page is
// shown ("page_visible_N") and the border width ("border_width").
void RecordPagePlacement(HWND dialog,
                         const std::function<void(const std::string&, const std::string&)>& record);

}  // namespace driver
