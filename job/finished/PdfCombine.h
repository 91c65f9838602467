// Adding a newly made PDF's pages to an existing PDF, after or before its
// own. The existing file is the document that is written out again: its
// page objects, content streams, outline, document information, metadata
// and output intents are carried over as they are, and only the new pages
// are copied into it.
#pragma once

#include <string>

enum class Placement { Append, Prepend };

struct CombineRequest {
    std::string existingPath;      // the PDF already at the target (UTF-8)
    std::string existingPassword;  // its user or owner password; empty: none
    std::string newPath;           // the PDF the engine just made
    std::string newPassword;       // the password it was protected with; empty: none
    Placement placement = Placement::Append;
    // An existing, empty file (the caller made it hidden beside the target)
    // that receives the combined PDF; it is truncated and written.
    std::string outputPath;
};

struct CombineResult {
    bool ok = false;
    // The existing PDF is encrypted and `existingPassword` does not open it.
    bool needsPassword = false;
    std::string error;  // why it failed, one sentence for the user or the log
    // Set when the new PDF is PDF/A and the result cannot claim to be: the
    // existing file is not PDF/A of the same part. Also set when the
    // existing file claims PDF/A and the new pages were not made for it.
    std::string pdfaNote;
};

// The result is protected exactly as the new PDF is (its encryption, made
// from the Security page, is copied), or not at all when the new PDF is not;
// the existing file's own protection is not kept. Stream data is written as
// it was read: nothing is decoded, compressed again or re-encoded, so the
// existing pages' content streams keep their bytes (they are only encrypted
// again when the result is protected). Lets no exception out.
CombineResult CombinePdfs(const CombineRequest& request);

// The part of PDF/A (1 to 4) that XMP metadata claims with pdfaid:part, as
// an attribute (pdfaid:part="1") or an element (<pdfaid:part>1</pdfaid:part>);
// 0 when it claims none or the value is not a single digit 1 to 4.
int PdfaPartInXmp(const std::string& xmp);

// The part of PDF/A the file at `path` claims in its XMP metadata
// (pdfaid:part), 0 when none or when it cannot be read.
int ClaimedPdfaPart(const std::string& path, const std::string& password);
