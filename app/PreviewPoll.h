// CPreviewPoll: what the dialog's thread does while the engine renders a
// preview on it. It keeps the dialog's windows painted by pumping their
// messages (the dialog itself is disabled meanwhile) and ends the run when
// the user closed the image window or pressed Esc there, when the session
// ends, or when the engine waits for a key that no window can give.
#pragma once

#include "engine/EnginePoll.h"

class CPreviewPoll : public EnginePollHandler {
public:
    // `stopRequested`, when given, is read at every pump: true ends the run.
    explicit CPreviewPoll(const bool* stopRequested = nullptr);

    bool OnEnginePoll() noexcept override;
    bool OnEngineInputWait() noexcept override;

    // True when the run was ended because no image window was there.
    bool GaveUpWithoutWindow() const { return m_gaveUp; }

    static constexpr DWORD kPumpEveryMs = 100;
    // How long the engine may wait for a key while no image window shows:
    // long enough for a window that is slow to appear, short enough that a
    // preview whose window never came does not hold the dialog for long.
    static constexpr DWORD kNoWindowWaitMs = 10000;

private:
    bool StopWanted();
    void PumpMessages();

    const bool* m_stopRequested;
    DWORD m_lastPump;
    DWORD m_waitWithoutWindowSince = 0;
    bool m_gaveUp = false;
};
