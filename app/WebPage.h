// Opening the project's web page from the banner and the About box's link.
#pragma once

extern const char kWebPageAddress[];

// The shell's "open" on the address, owned by the active window, from the
// folder "C:\". The result is not examined: a machine without a browser
// shows nothing.
void OpenWebPage();
