#include "job/conversion/ConversionJob.h"

#include "framework/Text.h"

#include "job/conversion/CommandLineBuilder.h"
#include "job/conversion/DocInfoMark.h"
#include "job/conversion/EngineReport.h"
#include "job/conversion/PdfaArguments.h"
#include "job/finished/PdfEncryption.h"
#include "job/input/DscHeader.h"
#include "job/input/JobInput.h"
#include "job/input/JobSpool.h"
#include "job/input/PostScriptString.h"
#include "job/input/TempFile.h"
#include "job/target/OutputPath.h"
#include "job/target/PdfTarget.h"
#include "engine/EngineRun.h"
#include "engine/ErrorCapture.h"
#include "framework/File.h"
#include "settings/ArchiveOptions.h"
#include "settings/Singleton.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

const char* const kStoredSwitchKeys[] = {
    "-dPDFSETTINGS", "-sProcessColorModel", "-dCompressFonts",
    // The security switches, gated by "set password":
    "-sOwnerPassword", "-sUserPassword", "-dPermissions", "-dEncryptionR", "-dKeyLength",
};
const int kFirstSecurityKey = 3;
const char kColorModelKey[] = "-sProcessColorModel";

// The engine's pdfwrite converts nothing for -sProcessColorModel alone; the
// matching strategy makes it write images and colours in that model.
struct ColorStrategy {
    const char* colorModel;
    const char* strategy;
};
const ColorStrategy kColorStrategies[] = {
    {"DeviceGray", "Gray"}, {"DeviceRGB", "RGB"}, {"DeviceCMYK", "CMYK"}};

// The 256-bit level: the engine wrote the PDF without encryption, and it is
// encrypted before anything may give it the PDF's name. One that cannot be
// encrypted is deleted at once and the run counts as failed, so no path
// ever commits or keeps it.
void EncryptFinishedPdf(CPdfTarget& target, EngineOutcome& outcome) {
    const SettingReader read = StoredSettingReader();
    if (!UsesAes256(read)) return;
    std::string error;
    if (EncryptPdfAes256(target.WorkPath(), StoredAes256Protection(read), error)) return;
    ::DeleteFileW(fw::Widen(target.WorkPath()).c_str());
    outcome.pdfFinished = false;
    outcome.errorText += error;
}

// The creation date the DOCINFO mark gives, or empty.
std::string StoredCreationDate() {
    for (const DocInfoField& row : GetDocInfoTable().rows) {
        if (std::string(row.settingsKey) == "/CreationDate") return CreationDateForMark(row.value);
    }
    return std::string();
}

}  // namespace

std::string StoredSwitchArgument(const std::string& key, const std::string& value) {
    const bool isPassword = key == "-sOwnerPassword" || key == "-sUserPassword";
    if (!isPassword || fw::IsAscii(value)) return key + "=" + value;
    // RC4 passwords are bytes: readers send a typed password in the
    // system's code page (for Latin letters the same bytes as the PDF's own
    // encoding); one that does not fit it goes as its UTF-8 bytes, which is
    // what readers try next. A -d value is read as a PostScript token, so a
    // string literal in ASCII gives the engine the bytes as they are.
    std::string bytes;
    if (!fw::Utf8ToAnsiExact(value, bytes)) bytes = value;
    return "-d" + key.substr(2) + "=(" + EscapePostScriptString(bytes) + ")";
}

std::vector<std::string> StoredSwitchArguments(const SettingReader& read) {
    std::vector<std::string> arguments;
    const std::string setPassword = read("option", "set password");
    const int pdfaPart = PdfaPart(read("option", "pdfa"));
    for (int i = 0; i < static_cast<int>(std::size(kStoredSwitchKeys)); ++i) {
        // PDF/A sets its own colour model (PdfaSwitches).
        if (pdfaPart != 0 && std::string(kStoredSwitchKeys[i]) == kColorModelKey) continue;
        // For the 256-bit level the engine writes no encryption of its own;
        // the finished PDF is encrypted afterwards (EncryptFinishedPdf). A
        // PDF/A file may not be encrypted at all.
        if (i == kFirstSecurityKey &&
            (setPassword == "false" || UsesAes256(read) || pdfaPart != 0))
            break;
        std::string value = read("command", kStoredSwitchKeys[i]);
        if (value.empty()) continue;
        arguments.push_back(StoredSwitchArgument(kStoredSwitchKeys[i], value));
        if (std::string(kStoredSwitchKeys[i]) != kColorModelKey) continue;
        const std::string strategy = ColorConversionStrategyFor(value);
        if (!strategy.empty()) arguments.push_back("-sColorConversionStrategy=" + strategy);
    }
    for (std::string& argument : PdfaSwitches(pdfaPart)) arguments.push_back(std::move(argument));
    return arguments;
}

std::string ColorConversionStrategyFor(const std::string& colorModel) {
    for (const ColorStrategy& row : kColorStrategies) {
        if (colorModel == row.colorModel) return row.strategy;
    }
    return std::string();
}

bool SpoolJobInput(unsigned long long* spooledBytes) {
    if (spooledBytes) *spooledBytes = 0;
    CJobSpool& spool = GetJobSpool();
    if (!spool.Capture(JobInputHandle)) return false;
    // The rewritten copy of an earlier run is of no more use: each run
    // makes its own from the kept job.
    CCommandLineBuilder& builder = GetCommandLineBuilder();
    const std::string earlierCopy = builder.GetTempFilePath();
    if (!earlierCopy.empty() && earlierCopy != spool.Path()) ::DeleteFileW(fw::Widen(earlierCopy).c_str());
    builder.SetTempFilePath(spool.Path());
    if (spooledBytes) *spooledBytes = spool.Size();
    return true;
}

void AddStoredSwitches() {
    for (const std::string& argument : StoredSwitchArguments(StoredSettingReader())) {
        GetCommandLineBuilder().AddArgument(argument);
    }
}

bool ConvertJob(CPdfTarget& target, EngineOutcome& outcome, ConversionObserver* observer,
                EnginePollHandler* poll) {
    auto phaseEnd = [observer](ConversionPhase phase) {
        if (observer) observer->OnPhaseEnd(phase);
    };
    CCommandLineBuilder& builder = GetCommandLineBuilder();
    // Each attempt starts afresh, so a retry passes nothing twice; the
    // builder deletes the copy it names, but the kept job is not its own.
    if (builder.GetTempFilePath() == GetJobSpool().Path()) builder.SetTempFilePath(std::string());
    builder.Reset();
    builder.AddCommandLine("gs -dBATCH -dSAFER -DNOPAUSE -q -sDEVICE=pdfwrite");
    // The engine writes a new file beside the PDF; only a successful run
    // gives it the PDF's name, so a failure leaves an earlier file as it was.
    const bool targetWritable = target.Create();
    builder.AddArgument("-sOutputFile=" + EscapeOutputPathForEngine(target.WorkPath()));
    phaseEnd(ConversionPhase::ArgumentsStarted);

    if (!SpoolJobInput(&outcome.spooledBytes)) return false;
    outcome.emptyJob = outcome.spooledBytes == 0;
    phaseEnd(ConversionPhase::Spooled);
    // Nothing to convert, or nowhere to write it: the engine does not run.
    if (outcome.emptyJob) return true;
    if (!targetWritable) {
        outcome.status = 1;
        outcome.errorText = target.Error();
        return true;
    }
    ScanDscHeader();
    ApplyStoredDocInfo();
    phaseEnd(ConversionPhase::HeaderScanned);
    RewriteDscHeader();
    phaseEnd(ConversionPhase::HeaderRewritten);

    AddStoredSwitches();
    builder.AddCommandLine("-c .setpdfwrite");
    const bool pdfa = PdfaPart(StoredSettingReader()("option", "pdfa")) != 0;
    if (pdfa) {
        builder.AddArgument("-c");
        builder.AddArgument(PdfaOutputIntentPrologue());
    }
    builder.AddArgument("-f");
    builder.AddArgument(builder.GetTempFilePath());
    // The document information reaches the PDF through a DOCINFO mark;
    // given after the job, the job's own comments cannot override it. It
    // goes in a file: texts of any length would not fit an argument.
    std::string docInfoMark = BuildDocInfoPdfmark();
    if (!docInfoMark.empty()) {
        const DWORD error = builder.AddPostScriptFile(docInfoMark + "\n");
        if (error != 0) throw fw::CFileException("the temporary folder", error, "writing a file in");
    }
    if (pdfa) {
        SYSTEMTIME now;
        ::GetSystemTime(&now);
        builder.AddArgument("-c");
        builder.AddArgument(PdfaDateMark(now, StoredCreationDate()));
    }

    const size_t count = static_cast<size_t>(builder.GetCount());
    // On overflow ask for the largest size, so the allocation fails rather
    // than comes out short.
    const size_t bytes = count > std::numeric_limits<size_t>::max() / sizeof(char*)
                             ? std::numeric_limits<size_t>::max()
                             : count * sizeof(char*);
    std::unique_ptr<char*[]> argv(new char*[bytes / sizeof(char*)]);
    builder.CopyArguments(argv.get());
    phaseEnd(ConversionPhase::ArgumentsComplete);

    EngineErrorCapture capture;
    outcome.status = RunEngine(static_cast<int>(count), argv.get(), poll);
    builder.DeletePostScriptFiles();
    outcome.errorText = capture.Text();
    outcome.pdfFinished = outcome.status == 0 && target.HoldsCompletePdf();
    if (outcome.status == 0 && !outcome.pdfFinished) {
        outcome.errorText += "The engine ended without writing the whole PDF file.\n";
    }
    if (outcome.pdfFinished) EncryptFinishedPdf(target, outcome);
    if (pdfa && outcome.pdfFinished) outcome.conformanceReport = PdfaConformanceReport(outcome.errorText);
    phaseEnd(ConversionPhase::EngineFinished);
    return true;
}

bool ConvertJobAndReplace(const std::string& outputPath, EngineOutcome& outcome,
                          ConversionObserver* observer, EnginePollHandler* poll) {
    CPdfTarget target(outputPath);
    if (!ConvertJob(target, outcome, observer, poll)) return false;
    if (outcome.EngineSucceeded()) {
        outcome.pdfWritten = target.Commit();
        if (!outcome.pdfWritten) outcome.errorText += target.Error();
    }
    return true;
}

std::string DescribeEngineFailure(const EngineOutcome& outcome, const std::string& outputPath) {
    if (outcome.emptyJob && outcome.status == 0) {
        return "The print job on standard input was empty, so the PDF file has no page:\n" +
               outputPath;
    }
    std::string text = "The PDF file could not be created:\n" + outputPath;
    const std::string detail = EngineReportTail(outcome.errorText);
    if (!detail.empty()) text += "\n\n" + detail;
    return text;
}
