// The seven document-information fields of the Description page, the keys
// under which they are stored (setting.ini, section "description") and the
// texts that "Automaticly Fill" puts into them.
#pragma once

#include "res/resource.h"

#include <array>
#include <string>

struct DescriptionField {
    int controlId;
    const char* key;
};

// In the order of loading, saving and filling.
inline constexpr DescriptionField DescriptionFields[] = {
    {IDC_TITLE, "/Title"},       {IDC_AUTHOR, "/Author"},
    {IDC_SUBJECT, "/Subject"},   {IDC_KEYWORDS, "/Keywords"},
    {IDC_CREATION_DATE, "/CreationDate"}, {IDC_CREATOR, "/Creator"},
    {IDC_PRODUCER, "/Producer"},
};
inline constexpr int DescriptionFieldCount = 7;
using DescriptionTexts = std::array<std::string, DescriptionFieldCount>;

inline constexpr char CreatorName[] = "Freeware ORV PDF Creator";

// The PDF version list: shown on its first entry and disabled; its choice
// is never stored.
inline constexpr const char* PdfVersions[] = {
    "PDF Version 1.5(Adobe Reader 6.x Requested)",
    "PDF Version 1.4(Adobe Reader 5.x Requested)",
    "PDF Version 1.3(Adobe Reader 4.x Requested)",
    "PDF Version 1.2(Adobe Reader 3.x Requested)",
};

// Where the generated texts come from, each asked when the fill runs.
struct DescriptionSources {
    std::string (*outputName)();  // the proposed name from the command line
    std::string (*userName)();    // the user the process runs as
    std::string (*pdfDate)();     // the current local date and time
};

// The texts of "Automaticly Fill", in the order of DescriptionFields: the
// output name, the user name, two empty texts, the date, and the creator
// name twice.
DescriptionTexts AutoFillTexts(const DescriptionSources& sources);
