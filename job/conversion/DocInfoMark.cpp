#include "job/conversion/DocInfoMark.h"

#include "job/input/DscText.h"
#include "job/input/PostScriptString.h"
#include "framework/Text.h"


#include <cstring>

namespace {

// The fields whose stored or scanned value is their text as it stands.
constexpr const char* kPdfmarkKeys[] = {"/Subject", "/Keywords", "/CreationDate"};

// The fields that the engine also takes from the header, as their bare
// bytes (and so in no known encoding): the mark, which runs after the job
// and so overrides the header, carries their text, decoded where it is
// written in the PostScript string form.
constexpr const char* kHeaderTextKeys[] = {"/Title", "/Author", "/Creator"};

bool IsOneOf(const char* key, const char* const (&keys)[3]) {
    for (const char* listed : keys) {
        if (std::strcmp(key, listed) == 0) return true;
    }
    return false;
}

// The text the mark gives a row; empty when the row is not in the mark.
std::string MarkValue(const DocInfoField& row) {
    if (IsOneOf(row.settingsKey, kHeaderTextKeys)) {
        std::string text = HeaderValueText(row.value);
        // Blanks around a bare value belong to the comment line, not to the
        // text.
        const size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        const size_t last = text.find_last_not_of(" \t");
        return text.substr(first, last - first + 1);
    }
    if (!IsOneOf(row.settingsKey, kPdfmarkKeys)) return std::string();
    if (std::strcmp(row.settingsKey, "/CreationDate") == 0) return CreationDateForMark(row.value);
    return row.value;
}

// A PDF text string for the mark: ASCII text as a string literal, anything
// else as UTF-16BE with its byte-order mark in hexadecimal, which says
// every character of every script exactly and is ASCII itself, so nothing
// in it can end the string or the mark.
std::string PdfTextString(const std::string& whole) {
    const std::string utf8 = fw::Utf8Prefix(whole, kMaxDocInfoMarkCharacters);
    if (fw::IsAscii(utf8)) return "(" + EscapePostScriptString(utf8) + ")";
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex = "<FEFF";
    for (const wchar_t unit : fw::Widen(utf8)) {
        const unsigned value = static_cast<unsigned>(unit) & 0xFFFF;
        for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(value >> shift) & 0xF];
    }
    return hex + ">";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of `count` digits at `position`, or -1 when they are not all
// there and digits.
int Number(const std::string& text, std::size_t position, std::size_t count) {
    if (position + count > text.size()) return -1;
    int number = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (!IsDigit(text[i])) return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

// A DSC value is often written in parentheses, as in "(D:20240105093000)".
std::string WithoutEnclosingParentheses(const std::string& text) {
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

}  // namespace

std::string ToPdfDate(const std::string& text) {
    // 'd' stands for a digit, 's' for the sign of the offset.
    static const char kPattern[] = "dddd-dd-ddTdd:dd:ddsdd'00'";
    if (text.size() != sizeof kPattern - 1) return text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char expected = kPattern[i];
        const bool matches = expected == 'd'   ? IsDigit(text[i])
                             : expected == 's' ? text[i] == '+' || text[i] == '-'
                                               : text[i] == expected;
        if (!matches) return text;
    }
    return "D:" + text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2) + text.substr(11, 2) +
           text.substr(14, 2) + text.substr(17, 2) + text.substr(19);
}

bool IsPdfDate(const std::string& text) {
    if (text.compare(0, 2, "D:") != 0) return false;
    // Year, then month, day, hour, minute and second, each optional after
    // the year but only in this order; an offset only after the seconds.
    struct Field {
        int low;
        int high;
    };
    static const Field kFields[] = {{1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}};
    std::size_t position = 2;
    if (Number(text, position, 4) < 0) return false;
    position += 4;
    for (const Field& field : kFields) {
        if (position == text.size()) return true;
        const int number = Number(text, position, 2);
        if (number < field.low || number > field.high) return false;
        position += 2;
    }
    if (position == text.size()) return true;
    const char sign = text[position++];
    if (sign == 'Z' && position == text.size()) return true;
    if (sign != '+' && sign != '-' && sign != 'Z') return false;
    // HH, then optionally ' mm and a closing '.
    const int hours = Number(text, position, 2);
    if (hours < 0 || hours > 23) return false;
    position += 2;
    if (position == text.size()) return true;
    if (text[position++] != '\'') return false;
    if (position == text.size()) return true;
    const int minutes = Number(text, position, 2);
    if (minutes < 0 || minutes > 59) return false;
    position += 2;
    if (position < text.size() && text[position] == '\'') ++position;
    return position == text.size();
}

std::string CreationDateForMark(const std::string& value) {
    const std::string date = ToPdfDate(WithoutEnclosingParentheses(value));
    return IsPdfDate(date) ? date : std::string();
}

std::string BuildDocInfoPdfmark(const DocInfoTable& table) {
    std::string entries;
    for (const DocInfoField& row : table.rows) {
        const std::string value = MarkValue(row);
        if (value.empty()) continue;
        entries += ' ';
        entries += row.settingsKey;
        entries += ' ';
        entries += PdfTextString(value);
    }
    return entries.empty() ? std::string() : "[" + entries + " /DOCINFO pdfmark";
}

std::string BuildDocInfoPdfmark() { return BuildDocInfoPdfmark(GetDocInfoTable()); }
