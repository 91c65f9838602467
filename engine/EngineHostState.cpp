/*
 * Holds the engine host state behind one static pointer. GetEngineHostState creates it on first
 * use, and BeginEngineHostRun replaces it at the start of each run while carrying the loaded
 * library over.
 */
#include "engine/EngineHostState.h"

#include <memory>
#include <utility>

namespace {

std::unique_ptr<EngineHostState>& CurrentState() {
    static std::unique_ptr<EngineHostState> state;
    return state;
}

}  // namespace

EngineHostState& GetEngineHostState() {
    std::unique_ptr<EngineHostState>& state = CurrentState();
    if (!state) state = std::make_unique<EngineHostState>();
    return *state;
}

EngineHostState& BeginEngineHostRun() {
    std::unique_ptr<EngineHostState>& state = CurrentState();
    auto fresh = std::make_unique<EngineHostState>();
    if (state) {
        fresh->library = std::move(state->library);
        const bool threadLeftRunning = state->guiThread && !state->guiLoopEnded;
        // release() gives up ownership without deleting, so the old state stays valid for the
        // thread still reading it.
        if (threadLeftRunning) state.release();  // the thread still reads it
    }
    state = std::move(fresh);
    return *state;
}
