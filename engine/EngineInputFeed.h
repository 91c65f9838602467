// Standard input for the engine from inside the process. While a feed is
// active the engine's standard-input callback reads what the image window's
// keys put here instead of the process's standard input, which during a
// preview has already been read to its end (or is a pipe no key reaches).
#pragma once

#include <cstddef>

// Starts a feed: empty, not cancelled.
void BeginEngineInputFeed();
// Stops it; the engine reads the process's standard input again.
void EndEngineInputFeed();
bool EngineInputFeedActive();

// Adds bytes for the engine to read; false when no feed is active.
bool FeedEngineInput(const char* text, std::size_t length);
// Ends the engine's reading: a waiting read and every later one fail with -1.
// False when no feed is active.
bool CancelEngineInput();
bool EngineInputCancelled();

// Blocks until bytes are there or the feed is cancelled; every 100 ms of
// waiting the run's poll handler may end the wait (OnEngineInputWait), which
// cancels the feed. Returns the count read (at most `length`), or -1 once
// cancelled.
int ReadEngineInputFeed(char* buffer, int length);
