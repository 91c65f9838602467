// The engine's poll callback (gsapi_set_poll): the engine calls it at every
// time slice of its interpreter and at every buffer of file input and
// output, on the thread that runs it. The host hands these calls on to a
// handler of the caller's, which may keep windows alive and ask the engine
// to stop.
#pragma once

#include <windows.h>

class EnginePollHandler {
public:
    virtual ~EnginePollHandler() = default;
    // Called many thousand times a second while the engine works: must come
    // back quickly. True asks the engine to stop; it then ends its run with
    // an interrupt error. Must not throw.
    virtual bool OnEnginePoll() noexcept = 0;
    // Called about ten times a second while the engine waits for a line on
    // its standard input from the image window (a preview between pages),
    // when no poll comes. True ends the wait as Esc would. Must not throw.
    virtual bool OnEngineInputWait() noexcept { return OnEnginePoll(); }
};

// The handler the poll callback calls, or null for none. Set for the length
// of one run by RunEngine.
void SetEnginePollHandler(EnginePollHandler* handler);

// While stops are held back (the engine closes its instance and writes out
// its files), the handler is still called but its stop request is ignored:
// an interrupt there would only disturb the clean-up.
void HoldBackEngineStops(bool holdBack);

// Asks the current handler, if any, whether a wait for input is to end.
bool EngineInputWaitShouldEnd();

// The callback registered with gsapi_set_poll: 0 to go on, 1 to stop.
int WINAPI EnginePoll(void* callerHandle);
