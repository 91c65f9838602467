/*
 * Turns header comment values written as PostScript string literals into text and back.
 * FindLiteral finds one whole literal, and the public functions build on it: they test for it,
 * decode its escapes, or decode, read the bytes as UTF-8 or the ANSI code page and escape them
 * again. A value that is not one whole literal is never decoded, only passed through or read as
 * bytes.
 */
#include "job/input/DscText.h"

#include "framework/Text.h"
#include "job/input/PostScriptString.h"

#include <cstddef>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// The literal's inner bytes, [first, end), when the value is one literal.
bool FindLiteral(const std::string& value, std::size_t& first, std::size_t& end) {
    std::size_t start = 0;
    std::size_t stop = value.size();
    while (start < stop && IsBlank(value[start])) ++start;
    while (stop > start && IsBlank(value[stop - 1])) --stop;
    // Fewer than two bytes cannot hold both "(" and ")", and a value that does not start with "("
    // is not a literal.
    if (stop - start < 2 || value[start] != '(') return false;
    int depth = 0;
    for (std::size_t i = start; i < stop; ++i) {
        const char c = value[i];
        if (c == '\\') {
            // Skipping the escaped byte keeps "\(" and "\)" from changing the depth; e.g. "(a\(b)"
            // closes at its last byte with depth back at zero.
            ++i;  // the escaped byte counts for nothing
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            // The literal closes here; only the end of the value may follow.
            if (i + 1 != stop) return false;
            first = start + 1;
            end = i;
            return true;
        }
    }
    // Reaching the end means the parentheses never balanced, as in "(a(b)".
    return false;
}

char Escaped(char c) {
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'b': return '\b';
    case 'f': return '\f';
    default: return c;  // \\, \(, \) and any other byte stand for the byte
    }
}

}  // namespace

bool IsPostScriptStringForm(const std::string& value) {
    std::size_t first = 0;
    std::size_t end = 0;
    return FindLiteral(value, first, end);
}

std::string DecodeDscText(const std::string& value) {
    std::size_t first = 0;
    std::size_t end = 0;
    if (!FindLiteral(value, first, end)) return value;
    std::string text;
    text.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        // A lone backslash just before the closing parenthesis adds nothing to the text.
        if (++i == end) break;
        if (!IsOctalDigit(value[i])) {
            text += Escaped(value[i]);
            continue;
        }
        unsigned code = 0;
        // At most three digits are read: "\1234" gives octal 123 (83) followed by the byte '4',
        // and "\777" gives 511, which the mask below keeps as 255.
        for (int digits = 0; digits < 3 && i < end && IsOctalDigit(value[i]); ++digits, ++i) {
            code = code * 8 + static_cast<unsigned>(value[i] - '0');
        }
        --i;  // the loop steps past the last digit
        text += static_cast<char>(code & 0xFF);
    }
    return text;
}

std::string HeaderBytesToText(const std::string& bytes) {
    return fw::IsMultibyteUtf8(bytes) ? bytes : fw::AnsiToUtf8(bytes);
}

std::string ScannedHeaderValue(const std::string& raw) {
    if (!IsPostScriptStringForm(raw)) return HeaderBytesToText(raw);
    // E.g. "(A\(B)" decodes to "A(B", is read as text and comes back as "(A\(B)", so the value
    // keeps its literal form.
    return "(" + EscapePostScriptStringKeepingUtf8(HeaderBytesToText(DecodeDscText(raw))) + ")";
}

std::string HeaderValueText(const std::string& value) {
    if (!IsPostScriptStringForm(value)) return value;
    const std::string decoded = DecodeDscText(value);
    // The decoded bytes are kept when fw::IsUtf8 accepts them; otherwise they are converted from
    // the ANSI code page.
    return fw::IsUtf8(decoded) ? decoded : fw::AnsiToUtf8(decoded);
}

bool IsLostTitle(const std::string& title) {
    // An empty title has no such byte either, so it counts as lost.
    return title.find_first_not_of("? \t") == std::string::npos;
}
