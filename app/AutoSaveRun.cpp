/*
 * Saves a spooled print job as a PDF without the dialog. RunAutoSave spools standard input,
 * expands the profile's name templates into a path, makes its folders, and converts into a
 * CPdfTarget work file under a progress window. It then commits by replacing the file, adding to
 * an existing one, or saving only as new. Each failure goes through NotSaved, which writes a log
 * line and returns a NotSaved result with the note; success writes an ok line and may run the post
 * action.
 */
#include "app/AutoSaveRun.h"

#include "app/ConversionProgress.h"
#include "framework/File.h"
#include "framework/Text.h"
#include "job/conversion/ConversionJob.h"
#include "job/finished/CombineCommit.h"
#include "job/finished/PostActionRunner.h"
#include "job/finished/PostActions.h"
#include "job/input/JobSpool.h"
#include "job/silent/JobLog.h"
#include "job/silent/SilentRun.h"
#include "job/target/FolderLevels.h"
#include "job/target/IfExists.h"
#include "job/target/JobNameValues.h"
#include "job/target/PdfTarget.h"
#include "job/target/ProfileTarget.h"
#include "res/resource.h"
#include "settings/DefaultDir.h"
#include "settings/ProfileFolder.h"
#include "settings/RestoreControls.h"
#include "settings/Singleton.h"

#include <windows.h>

namespace {

// The result keeps the full note for the dialog, while the log gets it through OneLine; kind stays
// at its NotSaved default.
AutoSaveResult NotSaved(const std::string& exeFolder, const std::string& target, const std::string& note) {
    AppendJobLog(exeFolder, target, "auto-save failed: " + OneLine(note));
    AutoSaveResult result;
    result.note = note;
    return result;
}

// Serves as the log's target while no path has been worked out yet.
std::string ProfileLabel() { return "profile \"" + CSingleton::GetInstance().Profile() + "\""; }

}  // namespace

AutoSaveResult RunAutoSave(const std::string& exeFolder) {
    unsigned long long spooled = 0;
    try {
        if (!SpoolJobInput(&spooled)) return NotSaved(exeFolder, ProfileLabel(), "Can not create temporary file!");
    } catch (const fw::CFileException& error) {
        return NotSaved(exeFolder, ProfileLabel(), std::string("The job could not be kept: ") + error.what());
    }
    // An empty input is no failure: nothing is logged and the dialog opens as usual.
    if (spooled == 0) {
        AutoSaveResult none;
        none.kind = AutoSaveResult::Kind::NoJob;
        return none;
    }

    CRegStore store;
    const std::string remembered = ReadProfileFolder(store, exeFolder);
    // Folder and name come from the saving options, the remembered profile folder and the values
    // gathered from the spooled job file.
    const ProfileTarget named = ExpandProfileTarget(ReadSavingOptions(StoredSettingReader()), remembered,
                                                    GatherJobNameValues(GetJobSpool().Path()));
    if (!named.error.empty()) return NotSaved(exeFolder, ProfileLabel(), named.error);
    // A non-empty text is the reason a folder level could not be made; from here on the log names
    // the planned path.
    const std::string folderProblem = MakeFolderLevels(fw::FolderOf(named.path));
    if (!folderProblem.empty()) return NotSaved(exeFolder, named.path, folderProblem);

    CPdfTarget target(named.path);
    EngineOutcome outcome;
    bool cancelled = false;
    try {
        // With no owner, no input of the main dialog is blocked, and no window is brought to the
        // front when the progress object goes.
        CConversionProgress progress(nullptr);
        if (!ConvertJob(target, outcome, nullptr, &progress))
            return NotSaved(exeFolder, named.path, "Can not create temporary file!");
        // Asked inside the block while the progress window still exists, so a Cancel still waiting
        // in the queue counts.
        cancelled = progress.CancelledByTheEnd();
    } catch (const fw::CFileException& error) {
        return NotSaved(exeFolder, named.path, std::string("A temporary file could not be written: ") + error.what());
    }
    if (cancelled) return NotSaved(exeFolder, named.path, "Creating the PDF was cancelled. Nothing was saved.");
    if (target.WorkPath().empty())
        return NotSaved(exeFolder, named.path, "The folder " + fw::FolderOf(named.path) + " cannot be written: " +
                                                   target.Error());
    if (!outcome.EngineSucceeded()) return NotSaved(exeFolder, named.path, DescribeEngineFailure(outcome, named.path));
    // The stored option is mapped to an action that needs no dialog, since nobody is asked here.
    const IfExists action = IfExistsWithoutDialog(ReadIfExists(StoredSettingReader()));
    const DWORD existing = ::GetFileAttributesW(fw::Widen(named.path).c_str());
    // Adding needs an existing file that is not a folder; Append with nothing at the path falls
    // through to CommitAsNew.
    const bool combine = (action == IfExists::Append || action == IfExists::Prepend) &&
                         existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY);
    std::string pdfaNote;
    if (combine) {
        // Nobody can be asked for the password of a protected file: the
        // dialog opens with the job instead, and the file is as it was.
        const CombineResult result =
            CommitCombined(target, action == IfExists::Prepend ? Placement::Prepend : Placement::Append,
                           std::string(), StoredNewPdfPassword(StoredSettingReader()));
        if (result.needsPassword)
            return NotSaved(exeFolder, named.path,
                            "The existing PDF " + named.path +
                                " is protected by a password, which auto-save cannot ask for. Nothing was added to it.");
        if (!result.ok)
            return NotSaved(exeFolder, named.path, "The new pages could not be added to " + named.path + ": " + result.error);
        pdfaNote = result.pdfaNote;
    } else if (action == IfExists::Replace) {
        if (!target.Commit())
            return NotSaved(exeFolder, named.path, "The PDF cannot be saved under this name: " + target.Error());
    } else if (!target.CommitAsNew()) {
        // A file that appeared since the look above is never replaced,
        // whatever the option says.
        return NotSaved(exeFolder, named.path, "The PDF cannot be saved under this name: " + target.Error());
    }

    AutoSaveResult saved;
    saved.kind = AutoSaveResult::Kind::Saved;
    // The saved path is the target's own, and the log line names it too.
    saved.path = target.Path();
    // For a combined job the line reads "ok (auto-save, profile "...", " plus the option's value
    // with "ed" added, then any PDF/A report and combine note.
    AppendJobLog(exeFolder, saved.path,
                 "ok (auto-save, " + ProfileLabel() + (combine ? std::string(", ") + IfExistsValue(action) + "ed" : "") +
                     ")" +
                     (outcome.conformanceReport.empty() ? std::string()
                                                        : "; PDF/A: " + OneLine(outcome.conformanceReport)) +
                     (pdfaNote.empty() ? std::string() : "; " + pdfaNote));
    // The action comes from the "post action" option, IDC_OPEN when it matches no entry, and is
    // skipped under the no-action switch.
    if (!HasNoActionSwitch(fw::ProgramArguments())) {
        const int action = FindChoiceId(CSingleton::GetInstance().Ini().GetString("option", "post action"),
                                        PostActions, PostActionCount, IDC_OPEN);
        // The user is there: the mail window may be owned by the desktop.
        RunPostAction(action, ::GetDesktopWindow(), saved.path);
    }
    return saved;
}
