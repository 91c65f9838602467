/*
 * Builds the DOCINFO pdfmark from the table's Subject, Keywords and CreationDate rows, escaping
 * each value as a PostScript string and first turning a date in the GetPdfDateString form into a
 * PDF date.
 */
#include "app/DocInfoMark.h"

#include <cstring>

namespace {

// The fields that the engine ignores in the header and that therefore go
// into the pdfmark, in the table's order. The Producer is always the
// engine's own.
constexpr const char* kPdfmarkKeys[] = {"/Subject", "/Keywords", "/CreationDate"};

bool IsPdfmarkKey(const char* key) {
    for (const char* pdfmarkKey : kPdfmarkKeys) {
        if (std::strcmp(key, pdfmarkKey) == 0) return true;
    }
    return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string EscapePostScriptString(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '(' || c == ')') {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20 || byte == 0x7F) {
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

std::string ToPdfDate(const std::string& text) {
    // 'd' stands for a digit, 's' for the sign of the offset.
    static const char kPattern[] = "dddd-dd-ddTdd:dd:ddsdd'00'";
    // Only text of exactly the pattern's 26 characters is converted; any mismatch returns it as it
    // is.
    if (text.size() != sizeof kPattern - 1) return text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char expected = kPattern[i];
        const bool matches = expected == 'd'   ? IsDigit(text[i])
                             : expected == 's' ? text[i] == '+' || text[i] == '-'
                                               : text[i] == expected;
        if (!matches) return text;
    }
    // Drops the dashes, the T and the colons: year, month, day, hour, minute and second are taken
    // from offsets 0, 5, 8, 11, 14 and 17, and the offset with its quotes from 19 on.
    return "D:" + text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2) + text.substr(11, 2) +
           text.substr(14, 2) + text.substr(17, 2) + text.substr(19);
}

std::string BuildDocInfoPdfmark(const DocInfoTable& table) {
    std::string entries;
    for (const DocInfoField& row : table.rows) {
        // Rows are visited in the table's order, so the table, not kPdfmarkKeys, decides the order
        // of the entries.
        if (row.value.empty() || !IsPdfmarkKey(row.settingsKey)) continue;
        const bool isDate = std::strcmp(row.settingsKey, "/CreationDate") == 0;
        entries += ' ';
        entries += row.settingsKey;
        entries += " (";
        entries += EscapePostScriptString(isDate ? ToPdfDate(row.value) : row.value);
        entries += ')';
    }
    // Each entry starts with a space, so the result reads "[ /Subject (...) /DOCINFO pdfmark".
    return entries.empty() ? std::string() : "[" + entries + " /DOCINFO pdfmark";
}

std::string BuildDocInfoPdfmark() { return BuildDocInfoPdfmark(GetDocInfoTable()); }
