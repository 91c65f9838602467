/*
 * Keeps the job input, builds display-device arguments at the screen's resolution, and runs the
 * engine with its input feed open and its error output captured. The exit status, the cancellation
 * and the captured text go into a PreviewOutcome.
 */
#include "job/conversion/JobPreview.h"

#include "job/conversion/ConversionJob.h"
#include "job/conversion/EngineReport.h"
#include "job/input/JobSpool.h"
#include "display/DisplayDevice.h"
#include "engine/EngineInputFeed.h"
#include "engine/EngineRun.h"
#include "engine/ErrorCapture.h"

#include <windows.h>


namespace {

int ScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ::ReleaseDC(nullptr, screen);
    // Falls back to 96 when there is no screen DC or it reports no resolution.
    return dpi > 0 ? dpi : 96;
}

// Ends the in-process feed however the run ends.
class InputFeedScope {
public:
    InputFeedScope() { BeginEngineInputFeed(); }
    // The feed is also ended when RunEngine throws.
    ~InputFeedScope() { EndEngineInputFeed(); }
    InputFeedScope(const InputFeedScope&) = delete;
    InputFeedScope& operator=(const InputFeedScope&) = delete;
};

}  // namespace

std::vector<std::string> PreviewArguments(const std::string& jobPath, int dpi) {
    return {"gs",
            "-dBATCH",
            "-dSAFER",
            "-dNOPAGEPROMPT",
            "-q",
            "-sDEVICE=display",
            "-dDisplayFormat=" + std::to_string(kPreviewDisplayFormat),
            "-r" + std::to_string(dpi),
            "-f",
            jobPath};
}

bool PreviewJob(PreviewOutcome& outcome, EnginePollHandler* poll) {
    if (!SpoolJobInput()) return false;
    std::vector<std::string> arguments = PreviewArguments(GetJobSpool().Path(), ScreenDpi());
    std::vector<char*> argv;
    // These pointers stay valid because `arguments` is not changed while RunEngine uses argv.
    for (std::string& argument : arguments) argv.push_back(&argument[0]);

    InputFeedScope feed;
    // Declared after the feed, so the capture is destroyed first; its text is taken before either
    // ends.
    EngineErrorCapture capture;
    outcome.status =
        RunEngine(static_cast<int>(argv.size()), argv.data(), poll, &DisplayDevice());
    // This is read while the feed is still open.
    outcome.cancelled = EngineInputCancelled();
    outcome.errorText = capture.Text();
    return true;
}

std::string DescribePreviewFailure(const PreviewOutcome& outcome) {
    std::string text = "The print job could not be previewed.";
    const std::string detail = EngineReportTail(outcome.errorText);
    // An empty report gives an empty tail, so only the first sentence is shown.
    if (!detail.empty()) text += "\n\n" + detail;
    return text;
}
