#include "app/ConversionProgress.h"

#include "job/conversion/CommandLineBuilder.h"

#include <vector>

namespace {

// At most this much of the job is read for the page count per update (8 MB,
// several times what the engine reads in the second between updates), so
// the count keeps up with the engine yet an update never holds the windows
// up for long.
constexpr size_t kCountChunk = 64 * 1024;
constexpr int kCountChunksPerUpdate = 128;

bool IsKeyboardOrClientMouse(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

bool IsNonClientMouse(UINT message) {
    return message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK;
}

}  // namespace

CConversionProgress::CConversionProgress(fw::CWnd* owner, const bool* stopRequested)
    : m_owner(owner), m_stopRequested(stopRequested), m_start(::GetTickCount()), m_lastPump(m_start) {}

bool CConversionProgress::CancelledByTheEnd() {
    try {
        if (m_window) PumpMessages();
    } catch (...) {
        // What could not be taken in cannot have been a press of Cancel.
    }
    if (m_window && m_window->CancelRequested()) m_cancelled = true;
    if (m_stopRequested && *m_stopRequested) m_cancelled = true;
    return m_cancelled;
}

CConversionProgress::~CConversionProgress() {
    if (m_window) {
        // Destroying the active owned window hands the activation back to
        // the main dialog.
        m_window.reset();
        if (m_owner) ::SetForegroundWindow(m_owner->m_hWnd);
    }
}

bool CConversionProgress::OnEnginePoll() noexcept {
    // The engine polls thousands of times a second; all but one call every
    // kPumpEveryMs come straight back. Once cancelled, every call asks for
    // the stop: a single request can end up in the engine's own error
    // handling, which then runs on.
    try {
        const DWORD now = ::GetTickCount();
        if (now - m_lastPump >= kPumpEveryMs) {
            m_lastPump = now;
            if (!m_window && now - m_start >= kShowAfterMs) ShowWindow();
            if (m_window && now - m_lastFigures >= kFiguresEveryMs) {
                m_lastFigures = now;
                UpdateFigures();
            }
            PumpMessages();
            if (m_window && m_window->CancelRequested()) m_cancelled = true;
            if (m_stopRequested && *m_stopRequested) m_cancelled = true;
        }
    } catch (...) {
        // Nothing may unwind through the engine; the next poll tries again.
    }
    return m_cancelled;
}

void CConversionProgress::ShowWindow() {
    auto window = std::make_unique<CProgressDlg>();
    if (!window->Create(m_owner)) return;
    m_window = std::move(window);
    // The engine reads the builder's temporary copy of the job.
    m_position = std::make_unique<CEngineReadPosition>(GetCommandLineBuilder().GetTempFilePath());
    m_figures.jobBytes = m_position->JobBytes();
    UpdateFigures();
    ::ShowWindow(m_window->m_hWnd, SW_SHOW);
    ::SetFocus(m_window->GetDlgItem(IDCANCEL));
}

void CConversionProgress::UpdateFigures() {
    unsigned long long position = 0;
    if (m_position && m_position->EnginePosition(position)) {
        m_figures.positionKnown = true;
        m_figures.bytesRead = position;
        std::vector<char> buffer(kCountChunk);
        for (int chunk = 0; chunk < kCountChunksPerUpdate; ++chunk) {
            const size_t read = m_position->ReadNext(buffer.data(), buffer.size(), position);
            if (read == 0) break;
            m_pageCounter.Feed(buffer.data(), read);
        }
        m_figures.pages = m_pageCounter.Pages();
        m_figures.declaredPages = m_pageCounter.DeclaredPages();
    }
    m_window->ShowFigures(m_figures);
}

bool CConversionProgress::IsBlockedInput(const MSG& message) const {
    if (!m_owner || !message.hwnd) return false;
    HWND main = m_owner->m_hWnd;
    if (message.hwnd != main && !::IsChild(main, message.hwnd)) return false;
    if (IsKeyboardOrClientMouse(message.message)) return true;
    // The caption stays live, so the dialog can still be moved.
    return IsNonClientMouse(message.message) && message.wParam != HTCAPTION;
}

void CConversionProgress::PumpMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the dialog's own loop; the conversion gives up.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            m_cancelled = true;
            return;
        }
        if (IsBlockedInput(message)) continue;
        if (m_window && ::IsDialogMessageW(m_window->m_hWnd, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}
