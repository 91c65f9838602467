#include "display/GuiThread.h"

#include "engine/ConsoleIo.h"
#include "display/ImageHandlers.h"
#include "display/ImageMessages.h"

#include <process.h>

#include <cstring>

namespace {

constexpr unsigned kGuiThreadStackSize = 65535;
constexpr int kPostAttempts = 30;
constexpr DWORD kPostRetryMs = 100;
constexpr DWORD kThreadEndWaitMs = 10000;
constexpr char kMessageWindowClass[] = "ORV Engine Image Messages";

unsigned __stdcall GuiThreadEntry(void* state) {
    RunGuiMessageLoop(*static_cast<EngineHostState*>(state));
    return 0;
}

LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsImageMessage(message)) {
        HandleImageMessage(message, reinterpret_cast<void*>(lParam));
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateMessageWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MessageWindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kMessageWindowClass;
    ::RegisterClassA(&windowClass);  // fails harmlessly from the second run on
    return ::CreateWindowExA(0, kMessageWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             windowClass.hInstance, nullptr);
}

// A close left in the queue would leak its record and leave its window
// showing a raster the engine has freed.
void HandleQueuedCloses() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, kMsgImageClose, kMsgImageClose, PM_REMOVE)) {
        HandleImageMessage(message.message, reinterpret_cast<void*>(message.lParam));
    }
}

// Waits for the thread while answering messages that other threads send to
// this one: a window of the GUI thread that loses activation may send to a
// window of this thread, and would otherwise wait for us as we wait for it.
void WaitForThreadAnsweringSends(HANDLE thread, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD waited = ::GetTickCount() - start;
        if (waited >= timeoutMs) return;
        const DWORD result =
            ::MsgWaitForMultipleObjects(1, &thread, FALSE, timeoutMs - waited, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + 1) return;
        MSG message;
        ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

void GuiThreadMain() { RunGuiMessageLoop(GetEngineHostState()); }

void RunGuiMessageLoop(EngineHostState& state) {
    state.guiThreadId = ::GetCurrentThreadId();
    HWND messageWindow = nullptr;
    MSG message;
    while (!state.quit) {
        BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) break;
        if (got == -1) continue;
        if (IsImageMessage(message.message)) {
            // Made with the first image, before its window: a run that never
            // opens the display device creates no window at all.
            if (!messageWindow && message.message == kMsgImageOpen) {
                messageWindow = CreateMessageWindow();
                state.messageWindow = messageWindow;
            }
            HandleImageMessage(message.message, reinterpret_cast<void*>(message.lParam));
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    HandleQueuedCloses();
    state.messageWindow = nullptr;
    if (messageWindow) ::DestroyWindow(messageWindow);
    state.guiLoopEnded = true;
}

void StartGuiThread() {
    EngineHostState& state = GetEngineHostState();
    // The C runtime's thread start, so the thread may use the C library.
    state.guiThread.Reset(reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, kGuiThreadStackSize, GuiThreadEntry, &state, 0, nullptr)));
    if (!state.guiThread) {
        ReportHostError("GUI thread creation failed\n");
        return;
    }
    ::Sleep(0);
    // The thread id is 0 until the thread runs, and posting fails until the
    // thread has a message queue; a successful post to a known id proves
    // both. (Wine has been seen to accept a post to thread 0, so 0 is not
    // tried.)
    for (int attempt = 0; attempt < kPostAttempts; ++attempt) {
        const DWORD id = state.guiThreadId;
        if (id != 0 && ::PostThreadMessageA(id, WM_USER, 0, 0)) return;
        ::Sleep(kPostRetryMs);
    }
    ReportHostError("Can't post message to GUI thread\n");
}

void StopGuiThread() {
    EngineHostState& state = GetEngineHostState();
    state.quit = 1;
    // A thread that never started, never recorded its id or has left its
    // loop takes no message, and posting to it would only wait out the
    // retries. The flag is set first: a thread that records its id after the
    // test below finds it set and leaves at once.
    const bool takesMessages = state.guiThread && state.guiThreadId != 0 && !state.guiLoopEnded;
    if (takesMessages) {
        // Under load Wine now and then refuses the first post with
        // ERROR_INVALID_THREAD_ID although the thread and its queue exist; a
        // refused quit would leave the thread waiting for good, so the post
        // is retried like the reachability probe.
        for (int attempt = 0; attempt < kPostAttempts; ++attempt) {
            if (::PostThreadMessageA(state.guiThreadId, WM_QUIT, 0, 0)) break;
            ::Sleep(kPostRetryMs);
        }
        ::Sleep(0);
    }
    if (state.guiThread) WaitForThreadAnsweringSends(state.guiThread.Get(), kThreadEndWaitMs);
}

bool PostImageMessage(UINT message, void* image) {
    EngineHostState& state = GetEngineHostState();
    const LPARAM parameter = reinterpret_cast<LPARAM>(image);
    if (HWND window = state.messageWindow) return ::PostMessageA(window, message, 0, parameter);
    return ::PostThreadMessageA(state.guiThreadId, message, 0, parameter);
}

namespace {

BOOL CALLBACK NoteShownImageWindow(HWND window, LPARAM found) {
    char className[32] = {};  // longer class names are cut and so never match
    ::GetClassNameA(window, className, sizeof className);
    if (::IsWindowVisible(window) && std::strcmp(className, kImageWindowClass) == 0) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

bool GuiThreadShowsImageWindow() {
    const DWORD thread = GetEngineHostState().guiThreadId;
    if (thread == 0) return false;
    bool found = false;
    ::EnumThreadWindows(thread, NoteShownImageWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}
