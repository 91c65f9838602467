#include "job/target/TargetName.h"

#include "framework/Text.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsForbidden(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

void TrimTrailingBlanksAndDots(std::string& name) {
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
}

// Cuts `name` to at most maxCharacters characters, never inside one; the
// blanks and dots that then end it go too.
void CutToCharacters(std::string& name, size_t maxCharacters, size_t maxUtf16Units) {
    name = fw::Utf8Prefix(name, maxCharacters);
    for (size_t characters = fw::CharacterCount(name);
         characters > 0 && fw::Utf16Length(name) > maxUtf16Units;) {
        name = fw::Utf8Prefix(name, --characters);
    }
    TrimTrailingBlanksAndDots(name);
}

}  // namespace

std::string TitleFromHeaderValue(const std::string& value) {
    size_t first = 0;
    size_t end = value.size();
    while (first < end && IsBlank(value[first])) ++first;
    while (end > first && (IsBlank(value[end - 1]) || value[end - 1] == '\r')) --end;
    if (end - first >= 2 && value[first] == '(' && value[end - 1] == ')') {
        ++first;
        --end;
    }
    return value.substr(first, end - first);
}

std::string FileNameFromTitle(const std::string& title, size_t maxCharacters,
                              size_t maxUtf16Units) {
    std::string name;
    for (const char byte : title) {
        const unsigned char c = static_cast<unsigned char>(byte);
        // Bytes from 0x80 up belong to multi-byte characters and are kept.
        if (c < 0x80 && IsForbidden(c)) {
            name += '_';
        } else if (!(name.empty() && IsBlank(byte))) {
            name += byte;
        }
    }
    TrimTrailingBlanksAndDots(name);
    // Nothing but replaced characters tells nothing about the job.
    if (name.find_first_not_of("_ .") == std::string::npos) return std::string();
    CutToCharacters(name, maxCharacters, maxUtf16Units);
    if (fw::IsReservedDeviceName(name)) {
        // Cut again after the prefix: "_CON..." is no device name at any length.
        name.insert(0, 1, '_');
        CutToCharacters(name, maxCharacters, maxUtf16Units);
    }
    return name;
}

std::string WithoutDocumentExtension(const std::string& name) {
    static const char* const kDocumentExtensions[] = {"txt",  "rtf", "doc", "docx", "odt",
                                                      "xls",  "xlsx", "ods", "ppt", "pptx",
                                                      "htm",  "html", "pdf", "png", "jpg"};
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find_first_not_of(' ') >= dot) return name;
    const std::string extension = name.substr(dot + 1);
    for (const char* known : kDocumentExtensions) {
        if (fw::EqualsIgnoringAsciiCase(extension, known)) return name.substr(0, dot);
    }
    return name;
}

std::string NumberedPdfPath(const std::string& pdfPath, int number) {
    if (number <= 1) return pdfPath;
    const size_t extension = pdfPath.size() >= 4 ? pdfPath.size() - 4 : pdfPath.size();
    return pdfPath.substr(0, extension) + " (" + std::to_string(number) + ")" +
           pdfPath.substr(extension);
}

std::string CreateFirstFreePdf(const std::string& pdfPath,
                               const std::function<CreateResult(const std::string&)>& tryCreate,
                               int maxNumber) {
    for (int number = 1; number <= maxNumber; ++number) {
        const std::string candidate = NumberedPdfPath(pdfPath, number);
        switch (tryCreate(candidate)) {
        case CreateResult::Created:
            return candidate;
        case CreateResult::Exists:
            break;
        case CreateResult::Failed:
            return std::string();
        }
    }
    return std::string();
}
