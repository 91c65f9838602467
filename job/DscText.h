// Header comment values written as PostScript strings. Drivers (and our own
// sample job) write "%%Title: (Quarterly report)"; the header comment
// conventions allow a value to be a PostScript string literal, and the text
// it stands for is what the document information should carry.
#pragma once

#include <string>

// Whether the value, without the blanks around it, is exactly one
// PostScript string literal: "(" ... ")" with its inner parentheses
// balanced (an escaped parenthesis does not count) and nothing after the
// closing one.
bool IsPostScriptStringForm(const std::string& value);

// The text of such a value: outer parentheses gone, inner balanced ones
// kept, and the backslash escapes of a string literal decoded (\n \r \t \b
// \f \\ \( \), one to three octal digits \ddd, whose value is taken modulo
// 256 as the engine's scanner does; a backslash before any other byte is
// dropped and the byte kept). A value not in the string form comes back
// unchanged.
std::string DecodeDscText(const std::string& value);
