// PDF/A: what the engine is given to write a file an archive's validator
// accepts. The engine's own switches are not enough: the file needs an
// OutputIntent with an ICC profile, which the prologue makes from the sRGB
// profile compiled into the engine, and document dates written so that the
// Info dictionary and the XMP metadata agree.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The switches for PDF/A part 1, 2 or 3 (conformance level B): policy 1
// (what cannot conform is left out, and the engine says so, rather than a
// file that only claims PDF/A, or none), everything converted to RGB to
// match the sRGB OutputIntent, and the PDF version the part is based on
// (1.4 for part 1, 1.7 for parts 2 and 3). Empty for any other part.
std::vector<std::string> PdfaSwitches(int part);

// PostScript run before the job: the OutputIntent (GTS_PDFA1, the subtype
// every part uses) with the engine's built-in sRGB profile, read from the
// engine's own %rom% file system, which -dSAFER leaves readable.
std::string PdfaOutputIntentPrologue();

// A DOCINFO pdfmark with /ModDate at `utc`, as "D:YYYYMMDDHHmmSSZ", and
// /CreationDate the same or, when given, `creationDate` (a PDF date, as
// CreationDateForMark gives the stored one). Left to itself the engine
// writes its clock's time, on a UTC clock as "...Z00'00'", which disagrees
// with the XMP dates it writes beside it, and a validator rejects the file
// for that; a full date without an offset it writes to the XMP as UTC, so
// such a date gets "Z" here, and Info says the same. Run after the job's
// DOCINFO mark, it has the last word on both dates.
std::string PdfaDateMark(const SYSTEMTIME& utc, const std::string& creationDate = std::string());

// The engine's report when it says that it left out or changed something
// to make the file conform (it names PDF/A), as shown (EngineReportTail);
// empty when it said nothing of the kind.
std::string PdfaConformanceReport(const std::string& engineReport);

// The message for a PDF saved at `pdfPath` with a conformance report.
std::string DescribeConformanceReport(const std::string& pdfPath, const std::string& report);
