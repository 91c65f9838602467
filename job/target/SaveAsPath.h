// What the "Save as:" field proposes at start: the remembered folder and the
// name proposed on the command line.
#pragma once

#include "job/target/TargetName.h"

#include <string>

// A drive letter and a colon ("C:\x.pdf", also "C:x.pdf"), or a UNC path
// beginning with two backslashes.
bool IsFullPath(const std::string& name);

// A full path as it stands; any other name behind the folder and one
// backslash. Either way ".pdf" is appended unless the name ends with it.
std::string ProposeSaveAsPath(const std::string& folder, const std::string& name);

// The name the Save As dialog opens with. The dialog does not open at all
// with a name that Windows rejects ("Q3: report"), so the file-name part is
// cleaned as silent mode cleans a title (FileNameFromTitle: every character
// a file name cannot hold becomes '_'); the folder of a full path stays as
// it is. ".pdf" is appended unless the name ends with it; "out.pdf" when no
// usable name is left. The name part is cut at a character boundary so that
// the whole stays below MAX_PATH UTF-16 units, which the dialog's buffer
// holds.
std::string SaveAsDialogName(const std::string& name);
