// The Security page's password fields take only what can be stored as typed.
// setting.ini holds a value on one line, so a control character in a
// password would be stored as a blank and the PDF would get a password the
// user never typed; such a character is refused in the field instead, with
// a beep.
#pragma once

#include <windows.h>

#include <string>

// Whether a character typed into the field (WM_CHAR) is refused: every code
// below 32, and DEL (Ctrl+Backspace types it), except the edit's own
// commands (Backspace, Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z) and Return,
// line feed and Esc, which belong to the dialog.
bool IsRefusedPasswordCharacter(unsigned code);

// Whether a text holds a control character (below 32, or DEL): pasted text
// with one is refused as a whole.
bool HasControlCharacter(const std::string& text);

// Makes the edit control refuse such characters, typed or pasted, for the
// rest of its life. False when the field could not be hooked.
bool RefuseControlCharacters(HWND edit);
