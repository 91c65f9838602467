/*
 * Checks whether a proposed name already has a drive or UNC root; if not, it puts the name under
 * the remembered folder.
 */
#include "job/SaveAsPath.h"

#include "job/OutputPath.h"

bool IsFullPath(const std::string& name) {
    if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') return true;
    bool driveLetter = name.size() >= 2 && ((name[0] >= 'A' && name[0] <= 'Z') ||
                                            (name[0] >= 'a' && name[0] <= 'z'));
    return driveLetter && name[1] == ':';
}

std::string ProposeSaveAsPath(const std::string& folder, const std::string& name) {
    const std::string file = WithPdfExtension(name);
    // With folder C:\Out and name report, the result is C:\Out\report.pdf.
    return IsFullPath(name) ? file : folder + "\\" + file;
}
