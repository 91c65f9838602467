// A job of a profile that saves automatically: converted without the
// dialog into the folder and name its templates make; an existing file is
// replaced or added to only where its "if exists" option says so. With
// the progress window and Cancel for a long job, the "After creating:"
// action and a line in the log. Whatever goes wrong, the
// job stays kept and the dialog opens with it and a note.
#pragma once

#include <string>

struct AutoSaveResult {
    enum class Kind {
        Saved,      // the PDF took its name; nothing more to do
        NoJob,      // nothing came on standard input: the dialog opens as usual
        NotSaved,   // the dialog opens with the job and `note`
    };
    Kind kind = Kind::NotSaved;
    std::string note;  // why nothing was saved, for the dialog
    std::string path;  // the PDF's path once saved
};

// Runs the job of the selected profile. `exeFolder`: the program's folder
// (the log's).
AutoSaveResult RunAutoSave(const std::string& exeFolder);
