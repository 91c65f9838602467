// The GUI thread's message loop, run on a thread of the test over a state of
// its own. An image-message handler and a window created by it on the loop's
// thread record what reaches each of them.
#include "engine/EngineHostState.h"
#include "display/GuiThread.h"
#include "display/ImageMessages.h"

#include <windows.h>

#include <process.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One entry per message that reached a recorder; equality compares all three fields, so comparing
// vectors checks both order and contents.
struct Record {
    std::string receiver;  // "handler" or "window"
    UINT message;
    LPARAM lParam;
    bool operator==(const Record& other) const {
        return receiver == other.receiver && message == other.message && lParam == other.lParam;
    }
};

// Lets gtest print records when an expectation on them fails.
std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << r.receiver << " " << r.message << " " << r.lParam;
}

// The loop thread writes the records through the handler and the window procedure, while the test
// thread reads them, so every access takes this mutex.
std::mutex g_mutex;
std::vector<Record> g_records;
// Set on the loop thread when the window exists and polled from the test thread, hence atomic.
std::atomic<HWND> g_window{nullptr};
std::atomic<bool> g_createWindowOnOpen{false};
std::atomic<bool> g_quitOnOpen{false};
// Lets RecordingHandler set the quit flag of the state the loop runs over; SetUp points it at the
// fixture's state.
EngineHostState* g_state = nullptr;

void Note(const char* receiver, UINT message, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_records.push_back({receiver, message, lParam});
}

std::vector<Record> Records() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_records;
}

// Messages from WM_USER up are recorded with lParam, and key and character messages with wParam
// (the key or character), since their lParam holds repeat and scan bits; everything still goes on
// to DefWindowProcA.
LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER) Note("window", message, lParam);
    if (message == WM_KEYDOWN || message == WM_CHAR) Note("window", message, wParam);
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// A message-only window (HWND_MESSAGE) is never shown but takes posted messages; created from the
// handler it belongs to the loop's thread, so what is posted to it passes through the loop.
// Registering the class again in a later test fails with the class already existing, and the
// earlier registration with the same procedure is used.
void CreateRecordingWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = RecordingWindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "GuiThreadTestWindow";
    ::RegisterClassA(&windowClass);
    g_window = ::CreateWindowA("GuiThreadTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               windowClass.hInstance, nullptr);
}

// The image pointer is kept as the LPARAM so it can be checked against what was posted; only an
// open message may create the window or set the quit flag.
void RecordingHandler(UINT message, void* image) {
    Note("handler", message, reinterpret_cast<LPARAM>(image));
    if (message != kMsgImageOpen) return;
    if (g_createWindowOnOpen) CreateRecordingWindow();
    if (g_quitOnOpen) g_state->quit = 1;
}

// Adapts RunGuiMessageLoop to the signature _beginthreadex needs.
unsigned __stdcall LoopThread(void* state) {
    RunGuiMessageLoop(*static_cast<EngineHostState*>(state));
    return 0;
}

// Polls every 10 ms and checks once more after the timeout, so a condition that comes true at the
// last moment still counts.
template <class Condition>
bool WaitFor(Condition condition, DWORD timeoutMs = 5000) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
        if (condition()) return true;
        ::Sleep(10);
    }
    return condition();
}

class GuiLoopTest : public testing::Test {
protected:
    void SetUp() override {
        g_records.clear();
        g_window = nullptr;
        g_state = &state_;
        SetImageMessageHandler(RecordingHandler);
    }

    void TearDown() override {
        if (thread_) {
            // A loop still running is told to quit, so the thread ends before state_, which it
            // uses, is destroyed with the fixture.
            if (!Ended(0)) ::PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
            Ended(5000);
            ::CloseHandle(thread_);
        }
        // Removes the handler so that later tests do not reach this fixture's recorders.
        SetImageMessageHandler(nullptr);
        g_createWindowOnOpen = false;
        g_quitOnOpen = false;
    }

    void Start() {
        thread_ = reinterpret_cast<HANDLE>(
            _beginthreadex(nullptr, 0, LoopThread, &state_, 0, &threadId_));
        ASSERT_NE(nullptr, thread_);
    }

    // True once the loop takes posted messages.
    bool Reachable() {
        // guiThreadId is written by the loop thread, and a post fails until that thread has a
        // queue, so a successful post shows the loop can take messages; the expected records show
        // this WM_USER probe reaches neither recorder.
        return WaitFor([this] {
            return state_.guiThreadId != 0 &&
                   ::PostThreadMessageA(state_.guiThreadId, WM_USER, 0, 0);
        });
    }

    bool Ended(DWORD timeoutMs) {
        return ::WaitForSingleObject(thread_, timeoutMs) == WAIT_OBJECT_0;
    }

    // Each test loops over a state of its own rather than the process-wide one from
    // BeginEngineHostRun.
    EngineHostState state_;
    HANDLE thread_ = nullptr;
    unsigned threadId_ = 0;
};

TEST_F(GuiLoopTest, ImageMessagesGoToTheHandlerEverythingElseIsTranslatedAndDispatched) {
    g_createWindowOnOpen = true;
    Start();
    ASSERT_TRUE(Reachable());
    const DWORD id = state_.guiThreadId;
    ::PostThreadMessageA(id, kMsgImageOpen, 0, 0x1001);
    ASSERT_TRUE(WaitFor([] { return g_window.load() != nullptr; }));
    HWND window = g_window;

    ::PostMessageA(window, WM_APP + 1, 0, 1);
    ::PostMessageA(window, kMsgImageClose, 0, 0x1002);  // image messages are never dispatched
    ::PostMessageA(window, kMsgImageOpen - 1, 0, 2);
    ::PostMessageA(window, kMsgImageUpdate + 1, 0, 3);
    ::PostThreadMessageA(id, kMsgImageSync, 0, 0x1004);
    ::PostMessageA(window, WM_KEYDOWN, 'A', 0x001E0001);  // translated into WM_CHAR
    // Eight records are the six posted messages, WM_KEYDOWN and the WM_CHAR that TranslateMessage
    // makes from it; waiting for all of them keeps WM_QUIT from ending the loop first.
    ASSERT_TRUE(WaitFor([] { return Records().size() >= 8; })) << testing::PrintToString(Records());
    ::PostThreadMessageA(id, WM_QUIT, 0, 0);
    EXPECT_TRUE(Ended(5000));

    // The neighbours just below open and just above update go to the window, so they lie outside
    // the range the loop gives to the handler.
    const std::vector<Record> expected = {
        {"handler", kMsgImageOpen, 0x1001},
        {"window", WM_APP + 1, 1},
        {"handler", kMsgImageClose, 0x1002},
        {"window", kMsgImageOpen - 1, 2},
        {"window", kMsgImageUpdate + 1, 3},
        {"handler", kMsgImageSync, 0x1004},
        {"window", WM_KEYDOWN, 'A'},
        {"window", WM_CHAR, 'a'},
    };
    EXPECT_EQ(expected, Records());
}

// The flag is looked at before each wait: set while a message is handled, it
// ends the loop with later messages still queued and no WM_QUIT posted.
TEST_F(GuiLoopTest, QuitFlagSetDuringAMessageDropsTheRest) {
    // The handler sets quit while handling open, so the page message posted right after is never
    // handled.
    g_quitOnOpen = true;
    Start();
    ASSERT_TRUE(Reachable());
    ::PostThreadMessageA(state_.guiThreadId, kMsgImageOpen, 0, 1);
    ::PostThreadMessageA(state_.guiThreadId, kMsgImagePage, 0, 2);
    EXPECT_TRUE(Ended(5000));
    EXPECT_EQ((std::vector<Record>{{"handler", kMsgImageOpen, 1}}), Records());
}

TEST_F(GuiLoopTest, QuitFlagAlreadySetEndsTheLoopAtOnceAfterRecordingTheThread) {
    state_.quit = 1;
    Start();
    EXPECT_TRUE(Ended(5000));
    // The loop records its thread id before looking at the quit flag.
    EXPECT_EQ(threadId_, state_.guiThreadId);
}

// Stopping the run's own GUI thread as RunEngine does. A quit posted to a
// thread that takes no message would be retried 30 times, 100 ms apart;
// stopping such a thread must not wait that out.
DWORD MillisecondsToStop() {
    // A bound of 1500 ms is well under the 30 retries of 100 ms, about 3000 ms, yet loose for
    // GetTickCount's coarse ticks.
    const DWORD start = ::GetTickCount();
    StopGuiThread();
    return ::GetTickCount() - start;
}

// The test ends the loop itself, so StopGuiThread meets a thread that no longer takes messages and
// must still set quit and return promptly.
TEST(GuiThreadStop, AThreadThatLeftItsLoopGetsNoQuitPost) {
    EngineHostState& state = BeginEngineHostRun();
    StartGuiThread();
    ASSERT_NE(0u, state.guiThreadId.load());
    ::PostThreadMessageA(state.guiThreadId, WM_QUIT, 0, 0);
    ASSERT_TRUE(WaitFor([&state] { return state.guiLoopEnded.load(); }));
    EXPECT_LT(MillisecondsToStop(), 1500u);
    EXPECT_EQ(1, state.quit.load());
}

TEST(GuiThreadStop, ARunWithoutAThreadStopsAtOnce) {
    EngineHostState& state = BeginEngineHostRun();
    EXPECT_LT(MillisecondsToStop(), 1500u);
    EXPECT_EQ(1, state.quit.load());
}

// guiLoopEnded is already true when StopGuiThread returns, so the stop waits for the loop to
// leave.
TEST(GuiThreadStop, ARunningThreadLeavesItsLoop) {
    EngineHostState& state = BeginEngineHostRun();
    StartGuiThread();
    ASSERT_NE(0u, state.guiThreadId.load());
    StopGuiThread();
    EXPECT_TRUE(state.guiLoopEnded.load());
}

}  // namespace
