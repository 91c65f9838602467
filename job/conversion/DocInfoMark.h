// The DOCINFO mark: the document information as PostScript the engine runs
// after the job, so that it overrides whatever the job's own comments say.
#pragma once

#include "job/input/DscHeader.h"

#include <cstddef>
#include <string>

// "[ /Title (...) /Author (...) /Subject (...) /Keywords (...)
// /CreationDate (...) /Creator (...) /DOCINFO pdfmark" with only the
// entries that have a text, in this order; empty when none has. Subject and
// keywords are given when not empty. The creation date is given only as a
// PDF date (CreationDateForMark); otherwise the engine's own date stands.
// Title, author and creator are given as their text (HeaderValueText,
// DscText.h), so that "(Quarterly report)" becomes "Quarterly report", and
// a name in any script arrives whole. Values are UTF-8; ASCII text is
// written as a string literal (EscapePostScriptString), any other as a
// UTF-16BE hexadecimal string "<FEFF...>". Either way the mark is printable
// ASCII, so no value can end the string or the mark. No line end follows.
// A text longer than kMaxDocInfoMarkCharacters characters is cut there:
// the engine's strings hold at most 65535 bytes, which this bound keeps
// in UTF-16 too.
inline constexpr std::size_t kMaxDocInfoMarkCharacters = 16000;
std::string BuildDocInfoPdfmark(const DocInfoTable& table);
std::string BuildDocInfoPdfmark();

// "2009-06-30T14:05:09-05'00'" (the form of GetPdfDateString) becomes
// "D:20090630140509-05'00'"; any other text comes back unchanged.
std::string ToPdfDate(const std::string& text);
// Whether the text is a PDF date: "D:" and a year, then optionally month,
// day, hour, minute and second, each of two digits and in range, then
// optionally an offset: 'Z', or '+' or '-' with hours and optionally
// apostrophe, minutes and a closing apostrophe.
bool IsPdfDate(const std::string& text);
// The stored or scanned creation date as the mark gives it: the auto-fill
// form converted by ToPdfDate, or a PDF date as it is (either may stand in
// one pair of parentheses, as DSC values often do); empty for anything else,
// such as a driver's "6/30/2009 14:05".
std::string CreationDateForMark(const std::string& value);
