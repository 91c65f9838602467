// The name of the PDF when nobody is there to choose one: taken from the
// job's own title, made safe for a file name, and numbered "name (2).pdf",
// "name (3).pdf", ... where the name is already taken. Plain logic; the
// file-system side comes in through the callers' functions.
#pragma once

#include <functional>
#include <string>

// Tells whether a byte of ANSI text starts a double-byte character (the
// system code page's rule; a single-byte code page has none).
using LeadBytePredicate = std::function<bool(unsigned char)>;

// The longest title-made name, in bytes, without ".pdf".
inline constexpr size_t kMaxTitleNameBytes = 80;

// The text of a "%%Title:" header value: surrounding blanks go, and a value
// written as a PostScript string, "(...)", loses its parentheses.
std::string TitleFromHeaderValue(const std::string& value);

// A file name (without extension) made from a title: every character a
// Windows file name cannot hold (control characters, \ / : * ? " < > |)
// becomes '_'; leading blanks and trailing blanks and dots go, since Windows
// drops them; a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9,
// also before a dot) gets a leading '_'. A longer result is cut to at most
// `maxBytes` bytes at a character boundary. Empty when nothing but
// replaced characters, blanks and dots is left. The trail byte of a double-byte character is copied as it is, even
// where it has the value of '\'.
std::string FileNameFromTitle(const std::string& title, size_t maxBytes,
                              const LeadBytePredicate& isLeadByte);

// `pdfPath` (ending with ".pdf") with " (n)" before its ".pdf"; n = 1 gives
// the path unchanged.
std::string NumberedPdfPath(const std::string& pdfPath, int number);

enum class CreateResult { Created, Exists, Failed };

// Asks `tryCreate` for pdfPath, then "name (2).pdf", "name (3).pdf", ... up
// to number `maxNumber`, and returns the first path it could create. Empty
// when a creation failed for another reason than an existing file, or every
// number up to `maxNumber` was taken.
std::string CreateFirstFreePdf(const std::string& pdfPath,
                               const std::function<CreateResult(const std::string&)>& tryCreate,
                               int maxNumber = 9999);
