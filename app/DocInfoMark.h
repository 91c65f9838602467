// The DOCINFO mark: the document-information fields that the engine does not
// take from the job's header comments, as a PostScript text run after the
// job.
#pragma once

#include "app/DscHeader.h"

#include <string>

// "[ /Subject (...) /Keywords (...) /CreationDate (...) /DOCINFO pdfmark"
// with only the non-empty ones of these three fields, in this order; empty
// when all three are empty. No line end follows.
std::string BuildDocInfoPdfmark(const DocInfoTable& table);
std::string BuildDocInfoPdfmark();

// The bytes of a PostScript string literal, without its parentheses.
std::string EscapePostScriptString(const std::string& text);
// "2009-06-30T14:05:09-05'00'" (the form of GetPdfDateString) becomes
// "D:20090630140509-05'00'"; any other text comes back unchanged.
std::string ToPdfDate(const std::string& text);
