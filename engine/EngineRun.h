// One complete interpretation of an engine argument list, in this process.
#pragma once

class EnginePollHandler;
struct DisplayCallbackTable;

// The engine's display device as the caller hands it to a run. The engine
// is given `callbacks`; `startThread` runs before that, once the instance
// exists, and starts the thread that owns the device's windows;
// `stopThread` runs once the instance is deleted and the library unloaded,
// and returns only when that thread has ended.
struct EngineDisplay {
    DisplayCallbackTable* callbacks;
    void (*startThread)();
    void (*stopThread)();
};

// Runs the engine over `argv` (argc entries; the first stands for the
// program name) with the process's standard streams, then unloads it.
// Returns 0 on success or a quit/informational end, 1 when the library or
// an instance could not be had or the engine ended fatally (stack overflow
// included), 255 on any other engine error. Failures are reported only as
// lines on stderr. Blocks for the whole interpretation and until this run's
// GUI thread (if any) has ended; may be called again after it returns. With a poll
// handler, the engine calls it while it works (EnginePoll.h), and a stop it
// asks for ends the run with an engine error.
// The display device's callbacks and the GUI thread that shows its image
// windows exist only for a run that is handed them (a preview): a job
// converted from a printer queue must not be able to open windows.
int RunEngine(int argc, char** argv, EnginePollHandler* pollHandler = nullptr,
              const EngineDisplay* display = nullptr);
