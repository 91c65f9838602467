// CConversionProgress: what the dialog's thread does while the engine runs
// on it. Called from the engine's poll callback, it keeps the windows alive
// (repainting, moving) by pumping their messages, shows the "Creating PDF"
// window once the conversion has run for half a second, fills it with the
// engine's real progress, and asks the engine to stop after "Cancel". The
// main dialog takes no input meanwhile, apart from being moved.
#pragma once

#include "job/conversion/EngineReadPosition.h"
#include "job/conversion/JobProgress.h"
#include "app/ProgressDlg.h"
#include "engine/EnginePoll.h"
#include "framework/Wnd.h"

#include <memory>

class CConversionProgress : public EnginePollHandler {
public:
    // `owner`: the main dialog. `stopRequested`, when given, is read at
    // every pump: once true (the session ends) the engine is asked to stop
    // as after Cancel.
    explicit CConversionProgress(fw::CWnd* owner, const bool* stopRequested = nullptr);
    ~CConversionProgress() override;
    CConversionProgress(const CConversionProgress&) = delete;
    CConversionProgress& operator=(const CConversionProgress&) = delete;

    bool OnEnginePoll() noexcept override;

    bool Cancelled() const { return m_cancelled; }
    // Called once the engine has returned: takes in what the user did while
    // the engine was closing its output (a press of Cancel still waiting in
    // the queue counts, since it came before the end) and tells whether the
    // conversion was cancelled. A cancelled conversion saves nothing.
    bool CancelledByTheEnd();
    bool WindowShown() const { return m_window != nullptr; }

    // Timing, in milliseconds of the tick count. A pump costs about half a
    // millisecond under Wine and new figures a few (mostly the repaint), so
    // both are kept rare enough to cost the engine well under 1 %, yet
    // often enough for a window that moves smoothly and a Cancel that takes
    // effect within a tenth of a second.
    static constexpr DWORD kShowAfterMs = 500;
    static constexpr DWORD kPumpEveryMs = 100;
    static constexpr DWORD kFiguresEveryMs = 1000;

private:
    void ShowWindow();
    void UpdateFigures();
    void PumpMessages();
    bool IsBlockedInput(const MSG& message) const;

    fw::CWnd* m_owner;
    const bool* m_stopRequested;
    DWORD m_start;
    DWORD m_lastPump;
    DWORD m_lastFigures = 0;
    std::unique_ptr<CProgressDlg> m_window;
    std::unique_ptr<CEngineReadPosition> m_position;
    DscPageCounter m_pageCounter;
    ProgressFigures m_figures;
    bool m_cancelled = false;
};
