// What the engine host keeps for one engine run.
#pragma once

#include "engine/EngineLibrary.h"
#include "framework/Handles.h"

#include <windows.h>

#include <atomic>

// The GUI thread id, the quit flag and the message window are written by
// one thread and read by the other, hence atomic.
struct EngineHostState {
    HWND foregroundWindow = nullptr;
    std::atomic<DWORD> guiThreadId{0};
    void* instance = nullptr;
    EngineLibrary library;
    std::atomic<int> quit{0};
    // Set by the GUI thread when it leaves its message loop.
    std::atomic<bool> guiLoopEnded{false};
    // A message-only window of the GUI thread. Image messages go to it rather
    // than to the thread, so that a modal loop on that thread (a window being
    // moved, a menu, a message box) delivers them instead of dropping them.
    std::atomic<HWND> messageWindow{nullptr};
    fw::KernelHandle guiThread;
};

// The state of the current (or last) run, created on first use.
EngineHostState& GetEngineHostState();

// Starts the state of a new run: every field fresh except the library, which
// stays loaded when the last run left it so. A last state whose GUI thread
// is still running is left to that thread instead of being freed.
EngineHostState& BeginEngineHostRun();
