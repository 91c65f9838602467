/*
 * Walks the text byte by byte, escaping delimiters with a backslash and writing every
 * non-printable byte as three octal digits.
 */
#include "job/PostScriptString.h"

std::string EscapePostScriptString(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '(' || c == ')') {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Byte 0xE9 (233) becomes \351: 233>>6 is 3, (233>>3)&7 is 5, and 233&7 is 1; always
            // writing three digits stops a following digit from joining the escape.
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
