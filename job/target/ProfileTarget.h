// Where a profile puts a PDF: its "save folder" and "name template" options
// ([option] in the profile's file) expanded for one job. The dialog's
// proposal and the runs without a dialog (auto-save, /silent) name the PDF
// this way.
#pragma once

#include "job/target/NameTemplate.h"
#include "settings/SettingReader.h"

#include <string>

// The stored options of a profile that decide saving.
struct SavingOptions {
    bool autoSave = false;       // "auto save" = "true"
    std::string folderTemplate;  // "save folder"; empty: the remembered folder
    std::string nameTemplate;    // "name template"; empty: <Title>
};

extern const char kAutoSaveKey[];       // "auto save"
extern const char kSaveFolderKey[];     // "save folder"
extern const char kNameTemplateKey[];   // "name template"
extern const char kDefaultNameTemplate[];  // "<Title>"

SavingOptions ReadSavingOptions(const SettingReader& read);

struct ProfileTarget {
    std::string path;   // the PDF's full path, ending with ".pdf"; empty on an error
    std::string error;  // a sentence for the user or the log
};

// The PDF's path for `values`: the folder template's expansion (or
// `fallbackFolder` when there is none) and the name template's (or
// <Title>'s) with ".pdf". One <Counter> number serves folder and name. A
// template with a problem, a counter that cannot be taken, and a path that
// would leave no room for " (9999).pdf" within MAX_PATH are errors.
ProfileTarget ExpandProfileTarget(const SavingOptions& options, const std::string& fallbackFolder,
                                  NameValues values);

// One sentence for the first problem of a template, naming the text at
// fault: "Unknown token <Foo> in the name template."; empty when none.
std::string DescribeTemplateProblem(const std::string& templateText, bool isFolder);
