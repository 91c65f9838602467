// PostScript string literals built from ANSI text.
#pragma once

#include <string>

// The bytes of a PostScript string literal, without its parentheses, in
// printable ASCII only: backslash and parentheses are escaped, and every
// control byte and every byte of 0x80 and above is written as a three-digit
// octal escape. The engine converts its arguments from the ANSI code page to
// UTF-8; a literal of ASCII only passes that conversion untouched, so each
// byte reaches the engine with its own value (a double-byte character's
// trail byte included).
std::string EscapePostScriptString(const std::string& text);
