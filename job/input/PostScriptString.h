// PostScript string literals built from text or bytes.
#pragma once

#include <string>

// The bytes of a PostScript string literal, without its parentheses, in
// printable ASCII only: backslash and parentheses are escaped, and every
// control byte and every byte of 0x80 and above is written as a three-digit
// octal escape, so each byte reaches the engine with its own value whatever
// the encoding of the file or argument that carries the literal (a password's
// bytes in the ANSI code page, a double-byte character's trail byte).
std::string EscapePostScriptString(const std::string& text);

// The same for UTF-8 text that is to stay UTF-8 (a header comment's value):
// bytes from 0x80 up are kept as they are; backslash, parentheses, control
// bytes and DEL are escaped as above.
std::string EscapePostScriptStringKeepingUtf8(const std::string& text);
