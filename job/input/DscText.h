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

// The text, in UTF-8, of bytes read from a job's header: bytes that form
// well-formed UTF-8 with at least one multi-byte sequence are UTF-8 (drivers
// on other systems, and many programs, write it; text in the system code
// page almost never forms such sequences); any other bytes are in the
// system's ANSI code page.
std::string HeaderBytesToText(const std::string& bytes);

// A scanned header value (raw bytes) in UTF-8, kept in its form: a value in
// the PostScript string form is decoded on its own bytes first (a driver
// escapes a double-byte character's trail byte that equals '\\'), read as
// HeaderBytesToText reads bytes, and written again as a literal whose
// escapes are only those its text needs (backslash, parentheses, control
// characters); any other value is read as HeaderBytesToText reads it.
std::string ScannedHeaderValue(const std::string& raw);

// The document-information text a header value stands for, in UTF-8: the
// string form decoded (DecodeDscText), its bytes then read as
// HeaderBytesToText reads them. `value` is the scanned value, already in
// UTF-8; escapes in it may stand for bytes of either encoding.
std::string HeaderValueText(const std::string& value);

// Whether a title says nothing: empty, or only question marks and blanks,
// which is what drivers that write the title in the ANSI code page make of
// a name in another script.
bool IsLostTitle(const std::string& title);
