// Opening the help page, installed beside the executable, from the banner
// and the About box's link.
#pragma once

#include <string>

// The help page's full path (UTF-8): the executable's folder and
// ORV_HELP_PAGE. Where the executable's path cannot be had, the bare name
// (which the shell then looks for in the folder "C:\", and does not find).
std::string HelpPagePath();

// The shell's "open" on the help page, owned by the active window, from the
// folder "C:\". The result is not examined: a machine without a browser
// shows nothing.
void OpenWebPage();
