// Set-up going over an earlier installation while the spooler has the
// monitor's DLL loaded: the new DLL takes the name, the loaded one keeps
// working.
#include "setup/ReplaceInUse.h"

#include "TestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace ts = testing_support;

namespace {

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(ReplaceInUse, ALoadedDllIsReplacedAndKeepsWorking) {
    const std::string folder = ts::MakeEmptyDir("replace");
    // Two different builds of the monitor: the shipped one and the one with
    // the test seams.
    const std::wstring older = Wide(ts::BinaryDir() + "\\monitor\\orvmon.dll");
    const std::wstring newer = Wide(ts::BinaryDir() + "\\tests\\seams\\orvmon.dll");
    const std::wstring target = Wide(folder + "\\orvmon.dll");
    ASSERT_TRUE(::CopyFileW(older.c_str(), target.c_str(), FALSE));
    HMODULE loaded = ::LoadLibraryW(target.c_str());
    ASSERT_NE(nullptr, loaded) << ::GetLastError();

    std::wstring movedAside;
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), orvsetup::ReplaceFileInUse(newer, target, movedAside));
    EXPECT_EQ(target + L".1.old", movedAside) << "a loaded DLL cannot be overwritten: it was moved aside";
    EXPECT_TRUE(ts::ReadFileBytes(ts::BinaryDir() + "\\tests\\seams\\orvmon.dll") ==
                ts::ReadFileBytes(folder + "\\orvmon.dll"))
        << "the new DLL has the name";
    EXPECT_NE(nullptr, ::GetProcAddress(loaded, "InitializePrintMonitor2")) << "the loaded one still works";
    ::FreeLibrary(loaded);
    // Nothing else is left beside it but what waits for the next start.
    for (const std::string& name : ts::ListFiles(folder)) {
        EXPECT_TRUE(name == "orvmon.dll" || name == "orvmon.dll.1.old") << name;
    }
}

TEST(ReplaceInUse, AMissingSourceLeavesTheTargetAsItWas) {
    const std::string folder = ts::MakeEmptyDir("missing");
    ts::WriteFileBytes(folder + "\\target.dll", "earlier");
    std::wstring movedAside;
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND),
              orvsetup::ReplaceFileInUse(Wide(folder + "\\none.dll"), Wide(folder + "\\target.dll"), movedAside));
    EXPECT_EQ("earlier", ts::ReadFileBytes(folder + "\\target.dll"));
    EXPECT_TRUE(movedAside.empty());
}

}  // namespace
