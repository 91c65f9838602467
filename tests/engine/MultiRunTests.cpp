// Several engine runs in one process, as a preview followed by a conversion
// makes them: each run has its own GUI thread, which serves that run's image
// windows and has ended when the run returns. The good fake engine is this
// program's orvpdf.dll, beside it in a folder of its own.
#include "EngineTestSupport.h"
#include "TestSupport.h"

#include "display/DisplayDevice.h"
#include "engine/EngineHostState.h"
#include "engine/EngineRun.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using engine_testing::CountLines;
using engine_testing::ReadLog;
using engine_testing::ScopedEnv;

int RunWith(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    return RunEngine(static_cast<int>(argv.size()), argv.data(), nullptr, &DisplayDevice());
}

TEST(EngineRuns, AnyNumberRunInOneProcessEachWithItsOwnGuiThread) {
    const std::string folder = testing_support::MakeEmptyDir("multi-run");
    const std::string logPath = folder + "\\calls.log";
    ScopedEnv log("FAKE_GS_LOG", logPath);
    std::set<DWORD> guiThreads;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Every other run renders a page through the display device.
        ScopedEnv display("FAKE_GS_DISPLAY", run % 2 == 0 ? "1" : "0");
        EXPECT_EQ(0, RunWith({"gs", "-q"}));
        const EngineHostState& state = GetEngineHostState();
        EXPECT_TRUE(state.guiLoopEnded) << "the run returned with its GUI thread running";
        EXPECT_NE(0u, state.guiThreadId.load());
        guiThreads.insert(state.guiThreadId);
        EXPECT_EQ(nullptr, ::GetModuleHandleA("orvpdf.dll")) << "unloaded after the run";
    }
    EXPECT_EQ(3u, guiThreads.size());
    const std::vector<std::string> lines = ReadLog(logPath);
    EXPECT_EQ(3, CountLines(lines, "init_with_args"));
    EXPECT_EQ(3, CountLines(lines, "unloaded"));
    EXPECT_EQ(2, CountLines(lines, "window shown")) << testing::PrintToString(lines);
    EXPECT_EQ(2, CountLines(lines, "window closed"));
    EXPECT_EQ(0, CountLines(lines, "no window shown"));
}

}  // namespace
