/*
 * Prepares values for setting.ini: control bytes become blanks, and a value can be wrapped in one
 * pair of quotes.
 */
#include "settings/SettingText.h"

std::string SingleLineSettingValue(const std::string& value) {
    std::string line = value;
    for (char& c : line) {
        const unsigned char code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7F) c = ' ';
    }
    return line;
}

std::string QuotedSettingValue(const std::string& value) { return "\"" + value + "\""; }
