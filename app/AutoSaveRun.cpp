#include "app/AutoSaveRun.h"

#include "app/ConversionProgress.h"
#include "framework/File.h"
#include "framework/Text.h"
#include "job/conversion/ConversionJob.h"
#include "job/finished/PostActionRunner.h"
#include "job/finished/PostActions.h"
#include "job/input/JobSpool.h"
#include "job/silent/JobLog.h"
#include "job/silent/SilentRun.h"
#include "job/target/FolderLevels.h"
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

AutoSaveResult NotSaved(const std::string& exeFolder, const std::string& target, const std::string& note) {
    AppendJobLog(exeFolder, target, "auto-save failed: " + OneLine(note));
    AutoSaveResult result;
    result.note = note;
    return result;
}

std::string ProfileLabel() { return "profile \"" + CSingleton::GetInstance().Profile() + "\""; }

}  // namespace

AutoSaveResult RunAutoSave(const std::string& exeFolder) {
    unsigned long long spooled = 0;
    try {
        if (!SpoolJobInput(&spooled)) return NotSaved(exeFolder, ProfileLabel(), "Can not create temporary file!");
    } catch (const fw::CFileException& error) {
        return NotSaved(exeFolder, ProfileLabel(), std::string("The job could not be kept: ") + error.what());
    }
    if (spooled == 0) {
        AutoSaveResult none;
        none.kind = AutoSaveResult::Kind::NoJob;
        return none;
    }

    CRegStore store;
    const std::string remembered = ReadProfileFolder(store, exeFolder);
    const ProfileTarget named = ExpandProfileTarget(ReadSavingOptions(StoredSettingReader()), remembered,
                                                    GatherJobNameValues(GetJobSpool().Path()));
    if (!named.error.empty()) return NotSaved(exeFolder, ProfileLabel(), named.error);
    const std::string folderProblem = MakeFolderLevels(fw::FolderOf(named.path));
    if (!folderProblem.empty()) return NotSaved(exeFolder, named.path, folderProblem);

    CPdfTarget target(named.path);
    EngineOutcome outcome;
    bool cancelled = false;
    try {
        CConversionProgress progress(nullptr);
        if (!ConvertJob(target, outcome, nullptr, &progress))
            return NotSaved(exeFolder, named.path, "Can not create temporary file!");
        cancelled = progress.CancelledByTheEnd();
    } catch (const fw::CFileException& error) {
        return NotSaved(exeFolder, named.path, std::string("A temporary file could not be written: ") + error.what());
    }
    if (cancelled) return NotSaved(exeFolder, named.path, "Creating the PDF was cancelled. Nothing was saved.");
    if (target.WorkPath().empty())
        return NotSaved(exeFolder, named.path, "The folder " + fw::FolderOf(named.path) + " cannot be written: " +
                                                   target.Error());
    if (!outcome.EngineSucceeded()) return NotSaved(exeFolder, named.path, DescribeEngineFailure(outcome, named.path));
    if (!target.CommitAsNew())
        return NotSaved(exeFolder, named.path, "The PDF cannot be saved under this name: " + target.Error());

    AutoSaveResult saved;
    saved.kind = AutoSaveResult::Kind::Saved;
    saved.path = target.Path();
    AppendJobLog(exeFolder, saved.path,
                 "ok (auto-save, " + ProfileLabel() + ")" +
                     (outcome.conformanceReport.empty() ? std::string()
                                                        : "; PDF/A: " + OneLine(outcome.conformanceReport)));
    if (!HasNoActionSwitch(fw::ProgramArguments())) {
        const int action = FindChoiceId(CSingleton::GetInstance().Ini().GetString("option", "post action"),
                                        PostActions, PostActionCount, IDC_OPEN);
        // The user is there: the mail window may be owned by the desktop.
        RunPostAction(action, ::GetDesktopWindow(), saved.path);
    }
    return saved;
}
