// What the GUI thread does for each image message, and the window-side
// helpers the window procedure shares with it.
#pragma once

#include "display/ImageWindow.h"

#include <windows.h>

// The handler for image messages on the GUI thread (an ImageMessageHandler).
void HandleImageWindowMessage(UINT message, void* image);

// Creates the image window for the record (again, when the user closed it).
void OpenImageWindow(ImageWindow& image);

// Paints the window at once and adapts the refresh interval to how long that
// took; reopens the window first when the user has closed it.
void RepaintNow(ImageWindow& image);

// Brings the separation items of the system menu in line with the record
// and enables "Show as Gray" only when at most one separation is shown.
void RefreshSeparationMenu(ImageWindow& image);

// Enables "Show as Gray" for 0 or 1 shown separations, grays it out else.
void EnableGrayItem(const ImageWindow& image);

// The class name of the image window.
extern const char kImageWindowClass[];
