// The PDF's path: the ".pdf" rule of the "Save as:" text and the form the
// engine is given.
#pragma once

#include <string>

// The name with ".pdf" appended unless it already ends with exactly ".pdf"
// (case-sensitive: "a.PDF" becomes "a.PDF.pdf").
std::string WithPdfExtension(const std::string& name);

// The engine reads '%' in an output file name as a page-number format; "%%"
// stands for a literal '%'.
std::string EscapeOutputPathForEngine(const std::string& path);
