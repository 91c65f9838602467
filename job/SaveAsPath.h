// What the "Save as:" field proposes at start: the remembered folder and the
// name proposed on the command line.
#pragma once

#include <string>

// A drive letter and a colon ("C:\x.pdf", also "C:x.pdf"), or a UNC path
// beginning with two backslashes.
bool IsFullPath(const std::string& name);

// A full path as it stands; any other name behind the folder and one
// backslash. Either way ".pdf" is appended unless the name ends with it.
std::string ProposeSaveAsPath(const std::string& folder, const std::string& name);
