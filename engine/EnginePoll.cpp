#include "engine/EnginePoll.h"

#include <atomic>

namespace {

// Written on the engine's thread between runs; atomic so that a test's
// second thread never sees half an update.
std::atomic<EnginePollHandler*> g_handler{nullptr};
std::atomic<bool> g_stopsHeldBack{false};

}  // namespace

void SetEnginePollHandler(EnginePollHandler* handler) { g_handler = handler; }

void HoldBackEngineStops(bool holdBack) { g_stopsHeldBack = holdBack; }

int WINAPI EnginePoll(void*) {
    EnginePollHandler* handler = g_handler.load(std::memory_order_relaxed);
    if (!handler) return 0;
    const bool stop = handler->OnEnginePoll();
    return stop && !g_stopsHeldBack.load(std::memory_order_relaxed) ? 1 : 0;
}

bool EngineInputWaitShouldEnd() {
    EnginePollHandler* handler = g_handler.load(std::memory_order_relaxed);
    return handler && handler->OnEngineInputWait();
}
