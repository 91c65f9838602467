// The name of the PDF when nobody is there to choose one: taken from the
// job's own title, made safe for a file name, and numbered "name (2).pdf",
// "name (3).pdf", ... where the name is already taken. Plain logic; the
// file-system side comes in through the callers' functions.
#pragma once

#include <functional>
#include <string>

// The longest title-made name, in characters (code points: an emoji is
// one), without ".pdf".
inline constexpr size_t kMaxTitleNameCharacters = 80;

// " (9999).pdf": the UTF-16 units a numbered name needs beyond its stem.
inline constexpr size_t kNumberedSuffixUnits = 11;

// The text of a "%%Title:" header value: surrounding blanks go, and a value
// written as a PostScript string, "(...)", loses its parentheses.
std::string TitleFromHeaderValue(const std::string& value);

// A file name (without extension) made from a title: every character a
// Windows file name cannot hold (control characters, \ / : * ? " < > |)
// becomes '_'; leading blanks and trailing blanks and dots go, since Windows
// drops them; a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9,
// also before a dot) gets a leading '_'. A longer result is cut to at most
// `maxCharacters` characters, never inside one. Empty when nothing but
// replaced characters, blanks and dots is left. Title and name are UTF-8;
// every character of any script is kept, and no byte of a multi-byte
// character is ever taken for one of the refused ASCII characters.
// `maxUtf16Units` bounds the name as the file system counts it, for a name
// that must still fit a path (a character beyond the Basic Multilingual
// Plane takes two units).
std::string FileNameFromTitle(const std::string& title, size_t maxCharacters,
                              size_t maxUtf16Units = static_cast<size_t>(-1));

// `name` without the extension of a common document kind (txt, rtf, doc,
// docx, odt, xls, xlsx, ods, ppt, pptx, htm, html, pdf, png, jpg, in any
// letter case), which printing programs put into a job's name:
// "letter.txt" becomes "letter". Any other dot belongs to the title and
// stays ("Version 2.5", "report.final"); only the last extension goes, and
// never the whole name (".txt" stays).
std::string WithoutDocumentExtension(const std::string& name);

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
