// The "preview" step: picks "Preview" in the dialog's system menu, then
// presses one key per page in the image window, as a user would.
#pragma once

#include "DialogSteps.h"

#include <string>

namespace driver {

// `argument` is KEYS or KEYS:FOLDER. KEYS has one letter per page: R Return,
// E Esc, C closes the window (lower-case e and c: a moment after the last
// key, without waiting for a new page, for a job that runs on without
// showing one); a leading M opens the preview with Alt+Space
// and P, as a keyboard user does, instead of the menu command itself. Before each key the page must show something
// new; the pages' checksums are recorded together ("pages"), and with a
// FOLDER each page is saved there as previewN.bmp (window) and
// previewN-client.bmp. A message box instead of a page is recorded
// ("messagebox") and answered. At the end: "window" (closed or open) and
// "dialog_enabled" (1 or 0). False when neither a page nor a box came.
bool RunPreviewStep(const std::string& argument, const StepContext& context);

}  // namespace driver
