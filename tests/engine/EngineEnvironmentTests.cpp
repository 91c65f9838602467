// The variables through which the environment could widen what the engine
// reads: set to values that add nothing for the length of a run, and given
// back afterwards. What the real engine then refuses is shown end to end
// (test_engine_real.py).
#include "engine/EngineEnvironment.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// What the runtime's copy (the engine's getenv) and the process's hold.
struct Seen {
    bool inRuntime;
    std::wstring runtime;
    bool inProcess;
    std::wstring process;
};

Seen Look(const wchar_t* name) {
    Seen seen{};
    if (const wchar_t* value = _wgetenv(name)) {
        seen.inRuntime = true;
        seen.runtime = value;
    }
    wchar_t buffer[256] = {};  // the values here are short; a longer one reads as unset
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, 256);
    if (length > 0 && length < 256) {
        seen.inProcess = true;
        seen.process = buffer;
    }
    return seen;
}

TEST(EngineEnvironment, ARunSeesOnlyValuesThatAddNothingAndTheUsersComeBack) {
    // The user's own: switches that would lift -dSAFER and a folder to read.
    _wputenv(L"GS_OPTIONS=-dNOSAFER --permit-file-all=*");
    _wputenv(L"GS_FONTPATH=C:\\");
    _wputenv(L"GS_LIB=");  // not set
    {
        const EngineEnvironmentScope scope;
        for (const EngineVariable& variable : kEngineVariables) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(variable.name)));
            const Seen seen = Look(variable.name);
            EXPECT_TRUE(seen.inRuntime);
            EXPECT_EQ(variable.value, seen.runtime);
            EXPECT_TRUE(seen.inProcess);
            EXPECT_EQ(variable.value, seen.process);
        }
        EXPECT_EQ(L" ", Look(L"GS_OPTIONS").runtime);
    }
    const Seen options = Look(L"GS_OPTIONS");
    EXPECT_EQ(L"-dNOSAFER --permit-file-all=*", options.runtime);
    EXPECT_EQ(L"-dNOSAFER --permit-file-all=*", options.process);
    EXPECT_EQ(L"C:\\", Look(L"GS_FONTPATH").runtime);
    const Seen lib = Look(L"GS_LIB");
    EXPECT_FALSE(lib.inRuntime) << "a variable that was not set is removed again";
    EXPECT_FALSE(lib.inProcess);
    _wputenv(L"GS_OPTIONS=");
    _wputenv(L"GS_FONTPATH=");
}

}  // namespace
