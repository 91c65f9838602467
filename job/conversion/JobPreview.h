// The preview: the kept print job rendered by the engine's display device
// at screen resolution and shown one page at a time in the image window,
// before anything is saved. The user goes on with Return (or Page Down at
// the foot of a page) and ends it with Esc or by closing the window.
#pragma once

#include <string>
#include <vector>

// Display format asked of the engine: 8-bit RGB in blue-green-red order,
// bottom row first, rows padded to 4 bytes, which the window paints as it is.
// The engine refuses rows aligned to less than a pointer, so a 64-bit build
// asks for 8 (the window then paints row by row where the two differ).
constexpr unsigned kPreviewRowAlignment = sizeof(void*) == 8 ? 0x400000 : 0x300000;
constexpr unsigned kPreviewDisplayFormat = 0x4 | 0x800 | 0x10000 | 0x20000 | kPreviewRowAlignment;

// The engine's arguments for a preview of `jobPath` at `dpi` dots per inch.
// Without NOPAUSE the engine waits for a line on its standard input after
// each page; NOPAGEPROMPT keeps its prompt out of the error report.
std::vector<std::string> PreviewArguments(const std::string& jobPath, int dpi);

struct PreviewOutcome {
    int status = 0;          // RunEngine's exit status
    bool cancelled = false;  // the user ended the preview early
    std::string errorText;   // what the engine reported
    // A failure the user must hear about: one the user did not cause.
    bool Failed() const { return status != 0 && !cancelled; }
};

class EnginePollHandler;

// Keeps the job from standard input (read on the first call of any kind
// only), then runs the preview to its end. False, with nothing run, when
// the job could not be kept. With a poll handler, the engine calls it while
// it renders and while it waits for a key (EnginePoll.h); a stop it asks
// for ends the preview as Esc does.
bool PreviewJob(PreviewOutcome& outcome, EnginePollHandler* poll = nullptr);

// The text shown when the engine could not render the job.
std::string DescribePreviewFailure(const PreviewOutcome& outcome);
