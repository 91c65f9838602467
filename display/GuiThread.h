// The GUI thread: owns the display device's image windows and receives the
// image messages posted by the display callbacks.
#pragma once

#include "engine/EngineHostState.h"

// The GUI thread's body, over the current run's state.
void GuiThreadMain();

// The body over a given state: records the thread id, then takes messages until WM_QUIT or until the quit flag is
// found set (tested before each wait, so messages still queued then are
// dropped, except image-close messages, which are still handled so that no
// record or window outlives the loop). Image messages go to
// HandleImageMessage, the first open message after creating the thread's
// message window; every other message is translated and dispatched.
void RunGuiMessageLoop(EngineHostState& state);

// Starts a GUI thread over the current run's state and waits until it takes
// posted messages: up to 30 attempts to post WM_USER, 100 ms apart. Prints
// on stderr when the thread cannot be started or cannot be reached; either
// way the run goes on.
void StartGuiThread();

// Sets the quit flag, posts WM_QUIT and waits (a bounded time, still
// answering messages sent to this thread) for the GUI thread to end, so that
// the next run starts with no thread of this one left. Nothing is posted to
// a thread that never started, never recorded its id or has already left
// its loop.
void StopGuiThread();

// Posts an image message with its record to the current run's GUI thread:
// to its message window once there is one, else to the thread. False when
// the post failed.
bool PostImageMessage(UINT message, void* image);

// Whether the current run's GUI thread shows an image window (visible).
bool GuiThreadShowsImageWindow();
