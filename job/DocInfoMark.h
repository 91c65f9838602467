// The DOCINFO mark: the document-information fields that the engine does not
// take from the job's header comments, as a PostScript text run after the
// job.
#pragma once

#include "job/DscHeader.h"

#include <string>

// "[ /Subject (...) /Keywords (...) /CreationDate (...) /DOCINFO pdfmark"
// with only the non-empty ones of these three fields, in this order; empty
// when all three are empty. The creation date is given only as a PDF date
// (CreationDateForMark); otherwise the engine's own date stands. The text is
// printable ASCII (EscapePostScriptString). No line end follows.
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
