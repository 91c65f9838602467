// The conversion job: everything "Start Create PDF" does between reading the
// "Save as:" text and closing the dialog.
#pragma once

#include "settings/SettingReader.h"

#include <string>
#include <vector>

class EnginePollHandler;

// One stored switch as the engine is given it: "key=value" (UTF-8), except
// for a password with a character beyond ASCII, which becomes
// "-dOwnerPassword=(...)" or "-dUserPassword=(...)" with its bytes in the
// ANSI code page (its UTF-8 bytes where it does not fit that code page) as a
// PostScript string literal in ASCII, so that the engine receives exactly
// those bytes.
std::string StoredSwitchArgument(const std::string& key, const std::string& value);

// The stored engine switches, in their fixed order, each as one argument
// (StoredSwitchArgument). The five security switches are left out only when
// "option"/"set password" is exactly "false"; empty values are always left
// out. A stored colour model of the Optimization page is followed by the
// matching -sColorConversionStrategy, so the PDF really is in that model.
// With PDF/A on ("option"/"pdfa", settings/ArchiveOptions.h) the security
// switches and the stored colour model are left out and PdfaSwitches end
// the list; without it the list is as it was before PDF/A existed.
std::vector<std::string> StoredSwitchArguments(const SettingReader& read);

// "Gray", "RGB" or "CMYK" for "DeviceGray", "DeviceRGB" or "DeviceCMYK";
// empty for any other text (the model is then passed alone).
std::string ColorConversionStrategyFor(const std::string& colorModel);

// Makes sure the job from standard input (JobInputHandle) is kept
// (GetJobSpool: read on the first call only) and records the kept file in
// the builder; its size goes into `spooledBytes` when given. False when no
// temporary file could be made or opened; a write failure throws
// fw::CFileException, and the next call carries on where it stopped.
bool SpoolJobInput(unsigned long long* spooledBytes = nullptr);

// Appends the stored switches to the builder.
void AddStoredSwitches();

// The steps of a conversion, in order, as reported to an observer.
enum class ConversionPhase { ArgumentsStarted, Spooled, HeaderScanned, HeaderRewritten,
                             ArgumentsComplete, EngineFinished };

// Told as each step of ConvertJob ends; used to time them.
class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;
    virtual void OnPhaseEnd(ConversionPhase phase) = 0;
};

// What became of one engine run.
struct EngineOutcome {
    int status = 0;            // RunEngine's exit status
    bool pdfFinished = false;  // the run succeeded and wrote the PDF into the target's work file
    bool pdfWritten = false;   // the finished PDF took its name (set by whoever commits it)
    std::string errorText;     // what the engine host reported on standard error
    bool emptyJob = false;     // standard input delivered nothing: the PDF has no page
    // PDF/A: what the engine said it left out or changed so that the file
    // conforms, one line each; shown to the user, never passed over.
    std::string conformanceReport;
    unsigned long long spooledBytes = 0;
    bool EngineSucceeded() const { return status == 0 && pdfFinished && !emptyJob; }
    bool Succeeded() const { return EngineSucceeded() && pdfWritten; }
};

class CPdfTarget;

// Builds the whole argument list for `target` and runs the engine once. The
// engine writes the target's work file, a new file in the PDF's folder
// (CPdfTarget::Create, called here); giving it the PDF's name is left to the
// caller (the dialog replaces an earlier file, a silent run never does), so
// that a Cancel, a failure or a refused name never costs an earlier file or
// the finished one. An empty job, or a folder that cannot be written
// (errorText says why), does not run the engine.
// Returns false, with nothing run, when the job could not be spooled; file
// errors while the job's copies are written throw fw::CFileException.
// With a poll handler, the engine calls it while it works (EnginePoll.h).
bool ConvertJob(CPdfTarget& target, EngineOutcome& outcome,
                ConversionObserver* observer = nullptr, EnginePollHandler* poll = nullptr);

// ConvertJob for `outputPath`, then the finished PDF replaces any file of
// that name (CPdfTarget::Commit); outcome.pdfWritten tells whether it did.
// For callers with nobody to ask (the benchmark, tests).
bool ConvertJobAndReplace(const std::string& outputPath, EngineOutcome& outcome,
                          ConversionObserver* observer = nullptr,
                          EnginePollHandler* poll = nullptr);

// The text shown to the user when the engine failed or wrote no PDF.
std::string DescribeEngineFailure(const EngineOutcome& outcome, const std::string& outputPath);
