// Writing setting.ini so that text in any script survives. A file whose
// values all fit the system's ANSI code page stays in that code page, byte
// for byte what older copies of the program wrote and read. The first text
// that does not fit turns the file into UTF-16LE with a byte-order mark,
// which the profile functions of Windows and Wine read through both their
// ANSI and wide forms and keep when they write. UTF-8 is never written into
// the file: Windows would read it as ANSI.
#pragma once

#include <string>

// True when the bytes start with a UTF-16 byte-order mark (either order):
// the profile functions then read and write the file as UTF-16.
bool HasUtf16Mark(const std::string& fileBytes);

// The bytes of an INI file in UTF-16LE with its byte-order mark, every
// line, comment and line end kept. The old bytes are read in the ANSI code
// page, or as UTF-8 after a UTF-8 byte-order mark (a file saved so by
// hand); bytes that already start with a UTF-16 mark come back unchanged.
// No bytes give the mark alone.
std::string Utf16IniBytes(const std::string& fileBytes);

// Writes one value of the INI file at `path` (all texts UTF-8); a null
// value removes the key, a null key the whole section. The file is turned
// into UTF-16 first (a missing one made with the mark alone) when a text
// does not fit the ANSI code page. The conversion goes through a temporary
// file in the same folder that then replaces the old one, so the file is
// never left half-written. False, with nothing written, for a null section,
// a text that is not well-formed UTF-8, a file that cannot be read or
// converted, or a failed write; a text is never stored with '?' in place of
// a character.
bool WriteIniValue(const std::string& path, const char* section, const char* key,
                   const char* value);
