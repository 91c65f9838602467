/*
 * Escapes text for a PostScript string literal. Both public forms share Escape and differ only in
 * whether bytes from 0x80 up pass through unchanged or become octal escapes.
 */
#include "job/input/PostScriptString.h"

namespace {

std::string Escape(const std::string& text, bool keepFrom80) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '(' || c == ')') {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !keepFrom80)) {
            // Three octal digits from the high bits down, so 0x80 becomes "\200" and LF becomes
            // "\012"; always three, so a digit that follows cannot join the escape.
            const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                                  static_cast<char>('0' + ((byte >> 3) & 7)),
                                  static_cast<char>('0' + (byte & 7))};
            escaped.append(octal, sizeof octal);
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

std::string EscapePostScriptString(const std::string& text) { return Escape(text, false); }

std::string EscapePostScriptStringKeepingUtf8(const std::string& text) {
    return Escape(text, true);
}
