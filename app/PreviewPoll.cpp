/*
 * The engine calls OnEnginePoll while it renders and OnEngineInputWait while it waits for a key;
 * both pump the thread's messages and return true to stop the run. The rendering poll pumps at
 * most every kPumpEveryMs. The wait pumps on each call and also times how long no image window has
 * shown, giving up after kNoWindowWaitMs.
 */
#include "app/PreviewPoll.h"

#include "display/GuiThread.h"
#include "engine/EngineInputFeed.h"

CPreviewPoll::CPreviewPoll(const bool* stopRequested)
    : m_stopRequested(stopRequested), m_lastPump(::GetTickCount()) {}

bool CPreviewPoll::OnEnginePoll() noexcept {
    try {
        const DWORD now = ::GetTickCount();
        // Unsigned subtraction stays right across the tick count's wrap: from 0xFFFFFFF0 to 0x50
        // it gives 96 ms, too soon to pump.
        if (now - m_lastPump >= kPumpEveryMs) {
            m_lastPump = now;
            PumpMessages();
        }
        // Rendering, not waiting: the window may still be on its way.
        m_waitWithoutWindowSince = 0;
        return StopWanted();
    } catch (...) {
        // Nothing may unwind through the engine; the next poll tries again.
        return false;
    }
}

bool CPreviewPoll::OnEngineInputWait() noexcept {
    try {
        PumpMessages();
        if (StopWanted()) return true;
        const DWORD now = ::GetTickCount();
        if (GuiThreadShowsImageWindow()) {
            m_waitWithoutWindowSince = 0;
            return false;
        }
        // Zero means no timed wait is running yet; the first windowless wait starts the clock.
        if (m_waitWithoutWindowSince == 0) m_waitWithoutWindowSince = now;
        if (now - m_waitWithoutWindowSince < kNoWindowWaitMs) return false;
        m_gaveUp = true;
        return true;
    } catch (...) {
        return false;
    }
}

bool CPreviewPoll::StopWanted() {
    return EngineInputCancelled() || (m_stopRequested && *m_stopRequested);
}

void CPreviewPoll::PumpMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the dialog's own loop; the preview ends.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            CancelEngineInput();
            return;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}
