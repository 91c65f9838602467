// The window procedure of the "Ghostscript Image" window.
#pragma once

#include <windows.h>

LRESULT CALLBACK ImageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
