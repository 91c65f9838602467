#include "job/silent/SilentRun.h"

#include "job/conversion/ConversionJob.h"
#include "job/finished/PostActionRunner.h"
#include "job/finished/PostActions.h"
#include "job/input/JobInput.h"
#include "job/input/JobSpool.h"
#include "job/input/ProcessContext.h"
#include "job/silent/JobLog.h"
#include "job/target/OutputPath.h"
#include "job/target/JobNameValues.h"
#include "job/target/PdfTarget.h"
#include "job/target/ProfileTarget.h"
#include "job/target/SaveAsPath.h"
#include "job/target/TargetName.h"
#include "framework/File.h"
#include "framework/Text.h"
#include "settings/DefaultDir.h"
#include "settings/ProfileFolder.h"
#include "settings/RestoreControls.h"
#include "settings/Singleton.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace {

// The file name for the PDF: the name given with -sOutputFile= where there
// is one, else the job's title, else "out.pdf". A title-made name is
// shortened so that the numbered path still fits MAX_PATH.
std::string ProposeName(const std::string& folder, const std::string& jobPath) {
    std::string given = OutputFileArgument(fw::ProgramArguments());
    if (!given.empty()) return given;
    const size_t used = fw::Utf16Length(folder) + 1 + kNumberedSuffixUnits;
    const size_t room = used < MAX_PATH - 1 ? MAX_PATH - 1 - used : 1;
    std::string name = FileNameFromTitle(ReadJobHeaderTitle(jobPath), kMaxTitleNameCharacters, room);
    return name.empty() ? "out.pdf" : name + ".pdf";
}

// The PDF's path: the name given with -sOutputFile= (the caller's
// decision) in the remembered folder; else, for a profile with a folder or
// name template, their expansion; else ProposeName's. `error` says why a
// template gave no path.
std::string ProposeTarget(const std::string& folder, const std::string& jobPath, std::string& error) {
    const SavingOptions options = ReadSavingOptions(StoredSettingReader());
    if (!OutputFileArgument(fw::ProgramArguments()).empty() ||
        (options.folderTemplate.empty() && options.nameTemplate.empty())) {
        return ProposeSaveAsPath(folder, ProposeName(folder, jobPath));
    }
    const ProfileTarget target = ExpandProfileTarget(options, folder, GatherJobNameValues(jobPath));
    error = target.error;
    return target.path;
}

// The process's window station is one a user sees (WinSta0 of a session).
bool OnVisibleWindowStation() {
    USEROBJECTFLAGS flags = {};
    DWORD needed = 0;
    const HWINSTA station = ::GetProcessWindowStation();
    return station && ::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof(flags), &needed) &&
           (flags.dwFlags & WSF_VISIBLE) != 0;
}

void RunStoredPostAction(const std::string& exeFolder, const std::string& pdfPath) {
    const std::string skipped =
        PostActionSkipReason(HasNoActionSwitch(fw::ProgramArguments()), OnVisibleWindowStation());
    if (!skipped.empty()) {
        AppendJobLog(exeFolder, pdfPath, "After creating: skipped (" + skipped + ")");
        return;
    }
    const int action = FindChoiceId(CSingleton::GetInstance().Ini().GetString("option", "post action"),
                                    PostActions, PostActionCount, IDC_OPEN);
    // The mail client's window would wait for a user an unattended run does
    // not have, holding up the queue behind it.
    if (!RunPostAction(action, nullptr, pdfPath)) {
        AppendJobLog(exeFolder, pdfPath, "EMail to skipped: a silent run opens no mail window");
    }
}

class SilentJob {
public:
    int Run();

private:
    int Steps();
    int Fail(int status, const std::string& reason);
    int Convert();

    std::string m_exeFolder;
    std::string m_target;
};

int SilentJob::Fail(int status, const std::string& reason) {
    std::fprintf(stderr, "orvpdf: %s: %s\n", m_target.c_str(), OneLine(reason).c_str());
    std::fflush(stderr);
    AppendJobLog(m_exeFolder, m_target, "failed: " + reason);
    return status;
}

int SilentJob::Run() {
    return EndWithStatus([this] { return Steps(); },
                         [this](const std::string& reason) { return Fail(kSilentFailed, reason); });
}

int SilentJob::Steps() {
    std::string profileError;
    m_exeFolder = PrepareUnattendedProcessContext(&profileError);
    CRegStore store;
    const std::string folder = ReadProfileFolder(store, m_exeFolder);
    m_target = ProposeSaveAsPath(folder, GetOutputNameFromCommandLine());
    // Another profile's options would make a PDF the caller did not ask
    // for: nothing is converted.
    if (!profileError.empty()) {
        m_target = "/profile";
        return Fail(kSilentEngineFailed, profileError);
    }
    // A name that was given is the caller's decision: one that cannot be
    // used ends the run, never a PDF under another name somewhere else.
    if (OutputFileGiven(fw::ProgramArguments()) && OutputFileArgument(fw::ProgramArguments()).empty()) {
        m_target = "-sOutputFile=";
        return Fail(kSilentCannotWrite, "the name given with -sOutputFile= cannot be used (empty, or "
                                        "longer than a path may be)");
    }

    CJobSpool& spool = GetJobSpool();
    try {
        if (!spool.Capture(JobInputHandle))
            return Fail(kSilentCannotWrite, "cannot create a temporary file");
        std::string error;
        m_target = ProposeTarget(folder, spool.Path(), error);
        if (!error.empty()) return Fail(kSilentCannotWrite, error);
    } catch (const fw::CFileException& error) {
        return Fail(kSilentCannotWrite, std::string("cannot keep the job: ") + error.what());
    }
    if (spool.Size() == 0) return Fail(kSilentNoJob, "no print job on standard input");
    return Convert();
}

int SilentJob::Convert() {
    // The engine writes a hidden file beside the PDF's name; the name itself
    // is taken only when the PDF is finished, so a queue never sees an empty
    // or half-written PDF, and a failed run (its object's end) deletes only
    // that file.
    CPdfTarget target(m_target);
    EngineOutcome outcome;
    try {
        if (!ConvertJob(target, outcome))
            return Fail(kSilentCannotWrite, "cannot create a temporary file");
    } catch (const fw::CFileException& error) {
        return Fail(kSilentCannotWrite, std::string("cannot write a temporary file: ") + error.what());
    }
    if (target.WorkPath().empty()) {
        return Fail(kSilentCannotWrite,
                    "cannot write to the folder " + fw::FolderOf(m_target) + ": " + target.Error());
    }
    if (!outcome.EngineSucceeded()) {
        std::string reason = "the engine could not create the PDF (status " +
                             std::to_string(outcome.status) + ")";
        const std::string line = EngineFailureLine(outcome.errorText);
        if (!line.empty()) reason += ": " + line;
        return Fail(kSilentEngineFailed, reason);
    }
    if (!target.CommitAsNew()) {
        const std::string kept = target.Keep();
        return Fail(kSilentCannotWrite, "the PDF cannot be saved under this name (" +
                                            target.Error() + "); it was kept as " + kept);
    }
    m_target = target.Path();
    // A silent run has nobody to tell: what PDF/A left out goes to the log.
    AppendJobLog(m_exeFolder, m_target,
                 outcome.conformanceReport.empty()
                     ? "ok"
                     : "ok; PDF/A: " + OneLine(outcome.conformanceReport));
    RunStoredPostAction(m_exeFolder, m_target);
    return kSilentSucceeded;
}

}  // namespace

namespace {

bool HasSwitch(const std::vector<std::string>& arguments, const char* name) {
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (fw::EqualsIgnoringAsciiCase(arguments[i], name)) return true;
    }
    return false;
}

}  // namespace

bool HasSilentSwitch(const std::vector<std::string>& arguments) { return HasSwitch(arguments, "/silent"); }

bool HasNoActionSwitch(const std::vector<std::string>& arguments) {
    return HasSwitch(arguments, "/no-action");
}

std::string PostActionSkipReason(bool noActionSwitch, bool visibleWindowStation) {
    if (noActionSwitch) return "/no-action";
    if (!visibleWindowStation) return "no desktop a user sees";
    return std::string();
}

std::string EngineFailureLine(const std::string& errorText) {
    std::string lastLine;
    size_t start = 0;
    while (start < errorText.size()) {
        size_t end = errorText.find_first_of("\r\n", start);
        if (end == std::string::npos) end = errorText.size();
        std::string line = errorText.substr(start, end - start);
        if (line.compare(0, 6, "Error:") == 0) return line;
        if (line.find_first_not_of(" \t") != std::string::npos) lastLine = line;
        start = end + 1;
    }
    return lastLine;
}

int EndWithStatus(const std::function<int()>& steps,
                  const std::function<int(const std::string& reason)>& fail) {
    try {
        try {
            return steps();
        } catch (const std::bad_alloc&) {
            return fail("out of memory");
        } catch (const std::exception& error) {
            return fail(error.what());
        } catch (...) {
            return fail("an unexpected error");
        }
    } catch (...) {
        // Reporting failed too (memory still short): the status alone.
        return kSilentFailed;
    }
}

int RunSilentJob() {
    SilentJob job;
    return job.Run();
}
