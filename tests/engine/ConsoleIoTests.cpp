// The engine's stdio callbacks at the boundary to the engine's C frames:
// when keeping a copy of the text fails for lack of memory, the text is
// still streamed and no exception leaves the callback.
#include "engine/ConsoleIo.h"
#include "engine/ErrorCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<bool> g_failAllocations{false};
}  // namespace

// Every allocation of this program fails while the flag is set.
void* operator new(std::size_t size) {
    if (g_failAllocations) throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

TEST(EngineCallbacks, StreamOnWhenTheCopyCannotBeKept) {
    EngineErrorCapture capture;
    const std::string first(100, 'a');
    const std::string second = "Error: /syntaxerror, longer than the small-string buffer";
    EXPECT_EQ(100, EngineStdout(nullptr, first.data(), static_cast<int>(first.size())));

    g_failAllocations = true;
    const int out = EngineStdout(nullptr, second.data(), static_cast<int>(second.size()));
    const int err = EngineStderr(nullptr, second.data(), static_cast<int>(second.size()));
    g_failAllocations = false;

    EXPECT_EQ(static_cast<int>(second.size()), out);
    EXPECT_EQ(static_cast<int>(second.size()), err);
    // What was kept before stays; the pieces that could not be kept are lost.
    EXPECT_EQ(first, capture.Text());
    EXPECT_EQ(3, EngineStdout(nullptr, "end", 3));
    EXPECT_EQ(first + "end", capture.Text());
}

}  // namespace
