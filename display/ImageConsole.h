// Characters typed into the image window, on their way to the engine.
#pragma once

#include <windows.h>

// The console key event for a typed character: key down, repeat count from
// the low word of `lParam`, scan code from its bits 16 to 23, the virtual
// key from `vkScan`'s low byte, and `controlState`.
KEY_EVENT_RECORD MakeConsoleKeyEvent(char ch, LPARAM lParam, SHORT vkScan, DWORD controlState);

// The console's control-key state from the keyboard's current state.
DWORD CurrentControlKeyState();

// While a preview feeds the engine, Return becomes a newline for the engine,
// Esc and Ctrl+C end its reading, and other characters go as they are.
// Otherwise the character goes to the process's console input as a key
// event (Ctrl+C as a console break); without a console it reaches nothing.
void TypeIntoEngine(char ch, LPARAM lParam);
