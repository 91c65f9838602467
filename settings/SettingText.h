// How values are put into setting.ini so that they read back as written.
#pragma once

#include <string>

// Control characters (CR, LF, tab and the other codes below 32, and DEL)
// become blanks, so a value can never start a new line, key or section.
// Every other byte is kept: in UTF-8 each byte of a multi-byte character is
// 0x80 or above, so no character of another script is touched.
std::string SingleLineSettingValue(const std::string& value);

// The value inside one pair of double quotes. The private-profile reader
// strips blanks around a value and removes one pair of enclosing quotes, so
// a text such as " secret " or "x" (with its quotes) reads back exactly.
// Values stored earlier without quotes read as before.
std::string QuotedSettingValue(const std::string& value);
