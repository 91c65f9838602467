#include "engine/EngineRun.h"

#include "engine/ConsoleIo.h"
#include "engine/EngineEnvironment.h"
#include "engine/EngineHostState.h"
#include "engine/EnginePoll.h"
#include "engine/RuntimeDescriptors.h"
#include "engine/StackGuard.h"

#include <cstdio>

namespace {

constexpr char kStartText[] = "systemdict /start get exec\n";

struct Interpretation {
    const EngineLibrary* engine;
    void* instance;
    int argc;
    char** argv;
    int code;
};

// The part of the run that may overflow the stack inside the engine.
void Interpret(void* context) {
    Interpretation& run = *static_cast<Interpretation*>(context);
    const EngineLibrary& engine = *run.engine;
    int code = engine.init_with_args(run.instance, run.argc, run.argv);
    if (code == 0) {
        int exitCode = 0;  // not used: the result of the call decides
        code = engine.run_string(run.instance, kStartText, 0, &exitCode);
    }
    // Closing the instance writes the output out; a stop there would only
    // disturb the clean-up.
    HoldBackEngineStops(true);
    int exitResult = engine.exit(run.instance);
    // A quit request stands unless closing the instance failed.
    if (code == 0 || (code == kEngineResultQuit && exitResult != 0)) code = exitResult;
    run.code = code;
}

int ExitStatusFromCode(int code) {
    if (code == 0 || code == kEngineResultQuit || code == kEngineResultInfo) return 0;
    if (code == kEngineResultFatal) return 1;
    return 255;
}

}  // namespace

int RunEngine(int argc, char** argv, EnginePollHandler* pollHandler,
              const EngineDisplay* display) {
    // Nothing outside our folder may widen what the job can read.
    const EngineEnvironmentScope environment;
    // Each run has a fresh state and a GUI thread of its own, so one process
    // may run the engine any number of times.
    EngineHostState& state = BeginEngineHostRun();
    SetEngineStreamModes();
    state.foregroundWindow = ::GetForegroundWindow();

    char message[kEngineMessageSize] = {};
    if (LoadEngineLibrary(state.library, message) != 0) {
        ReportHostError("Can't load Ghostscript DLL\n");
        ReportHostError(message);
        ReportHostError("\n");
        return 1;
    }
    const EngineLibrary& engine = state.library;
    // On failure the library stays loaded; a later load finds it held.
    if (engine.new_instance(&state.instance, nullptr) < 0) {
        ReportHostError("Can't create Ghostscript instance\n");
        return 1;
    }
    if (engine.set_arg_encoding(state.instance, kEngineArgumentsUtf8) != 0) {
        ReportHostError("Can't set the Ghostscript argument encoding\n");
        engine.delete_instance(state.instance);
        state.instance = nullptr;
        return 1;
    }

    if (display) display->startThread();
    engine.set_stdio(state.instance, EngineStdin, EngineStdout, EngineStderr);
    if (display) engine.set_display_callback(state.instance, display->callbacks);
    if (pollHandler) {
        SetEnginePollHandler(pollHandler);
        HoldBackEngineStops(false);
        engine.set_poll(state.instance, EnginePoll);
    }

    Interpretation run = {&engine, state.instance, argc, argv, 0};
    const CRuntimeDescriptors descriptors;
    if (!RunStackGuarded(Interpret, &run)) {
        run.code = kEngineResultFatal;
        ReportHostError("*** C stack overflow. Quiting...\n");
        // The engine never closed what it had open (its output among them),
        // which would keep those files from being deleted.
        descriptors.CloseOpenedSince();
    }

    SetEnginePollHandler(nullptr);
    engine.delete_instance(state.instance);
    state.instance = nullptr;
    UnloadEngineLibrary(state.library);
    if (display) display->stopThread();
    return ExitStatusFromCode(run.code);
}
