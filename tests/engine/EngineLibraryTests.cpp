// Loading, checking and releasing the engine library. This program's own
// folder holds no orvpdf.dll, so an in-process load of the library beside
// the executable finds none; the cases about a file that is there run the
// host program from a folder that has one.
#include "EngineTestSupport.h"
#include "TestSupport.h"
#include "engine/EngineLibrary.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using engine_testing::CopyTo;
using engine_testing::CountLines;
using engine_testing::FakeEngine;
using engine_testing::MakeHostFolder;
using engine_testing::ProbeProgram;
using engine_testing::ReadLog;
using engine_testing::ScopedEnv;
using testing_support::MakeEmptyDir;
using testing_support::RunProcess;

std::string ModulePath(HMODULE module) {
    char path[1024] = {};
    ::GetModuleFileNameA(module, path, sizeof path - 1);
    return path;
}

bool AllEntryPointsSet(const EngineLibrary& l) {
    return l.revision && l.new_instance && l.delete_instance && l.set_stdio && l.set_poll &&
           l.set_display_callback && l.init_with_args && l.run_string && l.exit &&
           l.set_visual_tracer && l.set_arg_encoding;
}

bool NothingHeld(const EngineLibrary& l) {
    return !l.module && !l.revision && !l.new_instance && !l.delete_instance && !l.set_stdio &&
           !l.set_poll && !l.set_display_callback && !l.init_with_args && !l.run_string &&
           !l.exit && !l.set_visual_tracer && !l.set_arg_encoding;
}

// Every in-process case has a folder of its own and a fresh log.
class EngineLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = MakeEmptyDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        log_ = folder_ + "\\calls.log";
    }

    std::string folder_;
    std::string log_;
};

// The current folder while the object lives.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& folder) {
        char previous[1024] = {};  // a longer folder is not restored; test folders are short
        if (::GetCurrentDirectoryA(sizeof previous, previous) < sizeof previous) previous_ = previous;
        ::SetCurrentDirectoryA(folder.c_str());
    }
    ~ScopedCurrentFolder() {
        if (!previous_.empty()) ::SetCurrentDirectoryA(previous_.c_str());
    }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::string previous_;
};

TEST_F(EngineLibraryTest, AFileIsLoadedCheckedAndFreed) {
    ScopedEnv logging("FAKE_GS_LOG", log_);
    std::string path = folder_ + "\\engine-copy.dll";
    CopyTo(FakeEngine("good"), path);

    EngineLibrary library;
    char message[kEngineMessageSize] = {};
    ASSERT_EQ(0, LoadEngineLibraryFile(library, path.c_str(), message));
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), ModulePath(library.module.Get()).c_str()));
    EXPECT_TRUE(AllEntryPointsSet(library));
    EXPECT_STREQ("", message);
    // The record is handed over with the size of the engine's revision record.
    EXPECT_EQ(1, CountLines(ReadLog(log_), "revision size=" +
                                              std::to_string(sizeof(void*) == 8 ? 24 : 16)));

    // A second load finds the library held and checks nothing again.
    HMODULE held = library.module.Get();
    EXPECT_EQ(0, LoadEngineLibrary(library, message));
    EXPECT_EQ(held, library.module.Get());
    EXPECT_EQ(1, static_cast<int>(ReadLog(log_).size()));

    UnloadEngineLibrary(library);
    EXPECT_TRUE(NothingHeld(library));
    EXPECT_EQ(nullptr, ::GetModuleHandleA(path.c_str()));
    UnloadEngineLibrary(library);
    EXPECT_TRUE(NothingHeld(library));
    EXPECT_EQ(1, CountLines(ReadLog(log_), "unloaded"));
}

// This program's folder holds no orvpdf.dll. A good one planted in the
// current folder, on the search path and named by GS_DLL is not loaded:
// any of them could be an engine that ignores -dSAFER.
TEST_F(EngineLibraryTest, NothingOutsideTheProgramFolderIsLoaded) {
    ScopedEnv logging("FAKE_GS_LOG", log_);
    const std::string planted = folder_ + "\\orvpdf.dll";
    CopyTo(FakeEngine("good"), planted);
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ScopedEnv searchPath("PATH", folder_ + ";" + path);
    ScopedEnv gsDll("GS_DLL", planted);
    ScopedCurrentFolder current(folder_);

    EngineLibrary library;
    char message[kEngineMessageSize] = {};
    EXPECT_EQ(1, LoadEngineLibrary(library, message));
    EXPECT_STREQ("Can't load DLL, LoadLibrary error code 126", message);
    EXPECT_TRUE(NothingHeld(library));
    EXPECT_EQ(nullptr, ::GetModuleHandleA(planted.c_str()));
    EXPECT_EQ(nullptr, ::GetModuleHandleA("orvpdf.dll"));
    EXPECT_TRUE(ReadLog(log_).empty()) << "the planted library ran its code";
}

// A library that loads but is refused: the message names the reason, and the
// file is freed again.
TEST_F(EngineLibraryTest, RefusedLibrariesAreFreedWithTheirReason) {
    struct Case {
        const char* variant;
        const char* message;
    };
    const Case cases[] = {
        {"old", "Wrong version of DLL found.\n  Found version 863\n  Need version  10000\n"},
        {"newer", "Wrong version of DLL found.\n  Found version 10001\n  Need version  10000\n"},
        {"revision_fails",
         "Unable to identify Ghostscript DLL revision - it must be newer than needed.\n"},
        {"no_gsapi_revision", "Can't find gsapi_revision\n"},
        {"no_gsapi_new_instance", "Can't find gsapi_new_instance\n"},
        {"no_gsapi_delete_instance", "Can't find gsapi_delete_instance\n"},
        {"no_gsapi_set_stdio", "Can't find gsapi_set_stdio\n"},
        {"no_gsapi_set_poll", "Can't find gsapi_set_poll\n"},
        {"no_gsapi_set_display_callback", "Can't find gsapi_set_display_callback\n"},
        {"no_gsapi_init_with_args", "Can't find gsapi_init_with_args\n"},
        {"no_gsapi_run_string", "Can't find gsapi_run_string\n"},
        {"no_gsapi_exit", "Can't find gsapi_exit\n"},
        {"no_gsapi_set_visual_tracer", "Can't find gsapi_set_visual_tracer\n"},
        {"no_gsapi_set_arg_encoding", "Can't find gsapi_set_arg_encoding\n"},
    };
    ScopedEnv logging("FAKE_GS_LOG", log_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        ::DeleteFileA(log_.c_str());
        std::string path = FakeEngine(c.variant);
        EngineLibrary library;
        char message[kEngineMessageSize] = {};
        EXPECT_EQ(1, LoadEngineLibraryFile(library, path.c_str(), message));
        EXPECT_STREQ(c.message, message);
        EXPECT_TRUE(NothingHeld(library));
        EXPECT_EQ(nullptr, ::GetModuleHandleA(path.c_str()));
        EXPECT_EQ(1, CountLines(ReadLog(log_), "unloaded"));
    }
}

// The host program run from a folder with its own orvpdf.dll.
struct ProbeLoad {
    std::string output;
    std::string Field(const std::string& name) const {
        size_t start = output.find(name + "=");
        if (start == std::string::npos) return "(missing)";
        start += name.size() + 1;
        return output.substr(start, output.find('\n', start) - start);
    }
};

ProbeLoad LoadFromFolder(const std::string& folder) {
    auto result = RunProcess("\"" + folder + "\\engine_probe.exe\" load");
    EXPECT_TRUE(result.finished);
    return ProbeLoad{result.output};
}

TEST(EngineLibraryBesideExecutable, IsLoadedByItsFullPath) {
    std::string folder = MakeHostFolder("beside-good", "good");
    ScopedEnv gsDll("GS_DLL", FakeEngine("old"));
    ProbeLoad load = LoadFromFolder(folder);
    EXPECT_EQ("0", load.Field("result"));
    EXPECT_EQ("[]", load.Field("message"));
    EXPECT_EQ(0, lstrcmpiA((folder + "\\orvpdf.dll").c_str(), load.Field("module").c_str()));
}

// Only the file beside the executable is tried: a refused one there is not
// followed by a good one anywhere else.
TEST(EngineLibraryBesideExecutable, RefusedEvenWhenAGoodOneIsElsewhere) {
    std::string folder = MakeHostFolder("beside-old", "old");
    ScopedEnv gsDll("GS_DLL", FakeEngine("good"));
    ProbeLoad load = LoadFromFolder(folder);
    EXPECT_EQ("1", load.Field("result"));
    EXPECT_NE(std::string::npos,
              load.output.find("message=[Wrong version of DLL found.\n  Found version 863\n"
                               "  Need version  10000\n]"))
        << load.output;
    EXPECT_EQ("none", load.Field("module"));
}

// The program started from a folder that holds a planted orvpdf.dll, with
// none beside it: nothing is loaded.
TEST(EngineLibraryBesideExecutable, APlantedLibraryInTheCurrentFolderIsNotLoaded) {
    std::string folder = MakeHostFolder("beside-none", "");
    std::string planted = MakeEmptyDir("planted");
    CopyTo(FakeEngine("good"), planted + "\\orvpdf.dll");
    ScopedEnv gsDll("GS_DLL", planted + "\\orvpdf.dll");
    ProbeLoad load;
    {
        ScopedCurrentFolder current(planted);
        load = LoadFromFolder(folder);
    }
    EXPECT_EQ("1", load.Field("result")) << load.output;
    EXPECT_EQ("none", load.Field("module"));
    EXPECT_NE(std::string::npos, load.output.find("LoadLibrary error code 126")) << load.output;
}

}  // namespace
