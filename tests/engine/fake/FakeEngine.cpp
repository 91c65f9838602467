// A stand-in for the engine library, built in several variants. It declares
// its exports on its own, as the engine does, so that a disagreement with
// the host's declarations shows up as a failing run.
//
// Compile-time choices: FAKE_REVISION (the revision it reports),
// FAKE_REVISION_FAILS (the revision call refuses every record), and
// FAKE_OMIT_<export> (that export is left out).
//
// Run-time choices, from the environment:
//   FAKE_GS_LOG                  file that gets one line per call
//   FAKE_GS_NEW_INSTANCE_RESULT, FAKE_GS_INIT_RESULT, FAKE_GS_RUN_RESULT,
//   FAKE_GS_EXIT_RESULT          results of those calls (default 0)
//   FAKE_GS_OVERFLOW=1           init_with_args recurses until the stack
//                                overflows
//   FAKE_GS_ECHO=1               init_with_args writes a line through the
//                                stdout callback, copies standard input to
//                                it (read 7 bytes at a time) and writes a
//                                line through the stderr callback
//   FAKE_GS_WRITE_OUTPUT=1       init_with_args writes a small file at the
//                                path of its -sOutputFile= argument
//                                (=2: and leaves it open, as an engine
//                                stopped in the middle of its work does)
//   FAKE_GS_EXIT_POLL_MS=N       exit takes N ms, calling the poll
//                                callback every 10 ms (and ignoring its
//                                answer), as the engine does while it
//                                writes out its files
//   FAKE_GS_RUN_POLL_MS=N        run_string takes N ms, calling the poll
//                                callback every 10 ms, as the engine does
//                                while it interprets a job; the first answer
//                                that asks for a stop ends it with the
//                                engine's interrupt error (-6)...
//   FAKE_GS_STOP_MS=N            ...N ms later, without another poll, as the
//                                engine does while it unwinds
//   FAKE_GS_DISPLAY=1            init_with_args renders one 16 x 16 gray
//                                page through the display callbacks, logs
//                                whether an image window showed it, closes
//                                the device and logs whether the window went
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef FAKE_REVISION
#define FAKE_REVISION 10000
#endif

#define FAKE_EXPORT extern "C" __declspec(dllexport)

namespace {

struct RevisionRecord {
    const char* product;
    const char* copyright;
    long revision;
    long revisionDate;
};

// The display callback table, version 2.0, as the engine declares it.
struct DisplayTableHeader {
    int size;
    int versionMajor;
    int versionMinor;
    int (*open)(void*, void*);
    int (*preclose)(void*, void*);
    int (*close)(void*, void*);
    int (*presize)(void*, void*, int, int, int, unsigned);
    int (*resize)(void*, void*, int, int, int, unsigned, unsigned char*);
    int (*sync)(void*, void*);
    int (*page)(void*, void*, int, int);
};

DisplayTableHeader* g_display;
int(__stdcall* g_poll)(void*);

using InputCallback = int(__stdcall*)(void*, char*, int);
using OutputCallback = int(__stdcall*)(void*, const char*, int);

int g_instance;  // its address is the instance handed out
InputCallback g_stdin;
OutputCallback g_stdout;
OutputCallback g_stderr;

int EnvInt(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

// Helpers below are marked maybe_unused: a variant without the export that
// uses them leaves them unreferenced.
[[maybe_unused]] bool EnvFlag(const char* name) { return EnvInt(name) == 1; }

// Appends one line; opened per line so that nothing is lost when the process
// ends abruptly.
void Log(const std::string& line) {
    const char* path = std::getenv("FAKE_GS_LOG");
    if (!path || !*path) return;
    HANDLE file = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

[[maybe_unused]] std::string Escape(const char* text) {
    std::string out;
    for (; *text; ++text) {
        unsigned char c = static_cast<unsigned char>(*text);
        if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void LogCall(const char* name, void* instance) {
    Log(instance == &g_instance ? std::string(name) : std::string(name) + " on a foreign instance");
}

// Never reached; keeps the compiler from treating the recursion as endless.
volatile int g_depthLimit = 0x7fffffff;

[[maybe_unused]] __attribute__((noinline)) int Recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_depthLimit) return frame[0];
    return Recurse(depth + 1) + frame[0];
}

[[maybe_unused]] void WriteOut(OutputCallback callback, const char* name, const std::string& text) {
    int result = callback(nullptr, text.data(), static_cast<int>(text.size()));
    Log(std::string(name) + " returned " + std::to_string(result));
}

[[maybe_unused]] void Echo() {
    WriteOut(g_stdout, "stdout_fn", "fake engine output\n");
    std::string input;
    char chunk[7];
    int got = 0;
    while ((got = g_stdin(nullptr, chunk, sizeof chunk)) > 0) input.append(chunk, got);
    Log("stdin_fn ended with " + std::to_string(got) + " after " + std::to_string(input.size()) +
        " bytes");
    WriteOut(g_stdout, "stdout_fn", input);
    WriteOut(g_stderr, "stderr_fn", "fake engine error text\n");
}

template <class Condition>
[[maybe_unused]] bool WaitFor(Condition condition) {
    for (int waited = 0; waited < 10000; waited += 20) {
        if (condition()) return true;
        ::Sleep(20);
    }
    return false;
}

[[maybe_unused]] void WriteOutputFile(int argc, char** argv) {
    static const char kPrefix[] = "-sOutputFile=";
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], kPrefix, sizeof kPrefix - 1) != 0) continue;
        // The engine reads "%%" in its output name as one '%'.
        std::string path;
        for (const char* c = argv[i] + sizeof kPrefix - 1; *c; ++c) {
            path += *c;
            if (c[0] == '%' && c[1] == '%') ++c;
        }
        // The path is UTF-8, as the host hands every argument over.
        wchar_t wide[1024] = {};  // a longer path is not written
        if (::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide, 1024) == 0) continue;
        if (FILE* output = ::_wfopen(wide, L"wb")) {
            std::fputs("%PDF-1.4\n% written by the fake engine\n%%EOF\n", output);
            std::fflush(output);
            if (EnvInt("FAKE_GS_WRITE_OUTPUT") != 2) std::fclose(output);
            Log("output written");
        }
    }
}

[[maybe_unused]] void RenderDisplayPage() {
    if (!g_display) {
        Log("no display table");
        return;
    }
    static unsigned char raster[16 * 16];
    for (int i = 0; i < 16 * 16; ++i) raster[i] = static_cast<unsigned char>(i);
    int device = 0;
    const unsigned grayBytes = 0x2 | 0x800 | 0x10000;
    g_display->open(nullptr, &device);
    g_display->presize(nullptr, &device, 16, 16, 16, grayBytes);
    g_display->resize(nullptr, &device, 16, 16, 16, grayBytes, raster);
    g_display->page(nullptr, &device, 1, 0);
    auto shown = [] {
        HWND window = ::FindWindowA("Ghostscript Image", nullptr);
        return window && ::IsWindowVisible(window) && !::IsIconic(window);
    };
    Log(WaitFor(shown) ? "window shown" : "no window shown");
    g_display->preclose(nullptr, &device);
    g_display->close(nullptr, &device);
    Log(WaitFor([] { return !::FindWindowA("Ghostscript Image", nullptr); }) ? "window closed"
                                                                              : "window left open");
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    // A null `reserved` means FreeLibrary, as opposed to process exit.
    if (reason == DLL_PROCESS_DETACH && !reserved) Log("unloaded");
    return TRUE;
}

#ifndef FAKE_OMIT_gsapi_revision
FAKE_EXPORT int __stdcall gsapi_revision(RevisionRecord* record, int size) {
    Log("revision size=" + std::to_string(size));
#ifdef FAKE_REVISION_FAILS
    (void)record;
    return 1;
#else
    if (size < static_cast<int>(sizeof(RevisionRecord))) return sizeof(RevisionRecord);
    record->product = "fake engine";
    record->copyright = "none";
    record->revision = FAKE_REVISION;
    record->revisionDate = 20240101;
    return 0;
#endif
}
#endif

#ifndef FAKE_OMIT_gsapi_new_instance
FAKE_EXPORT int __stdcall gsapi_new_instance(void** instance, void* callerHandle) {
    Log(callerHandle ? "new_instance with a caller handle" : "new_instance");
    int result = EnvInt("FAKE_GS_NEW_INSTANCE_RESULT");
    if (result >= 0) *instance = &g_instance;
    return result;
}
#endif

#ifndef FAKE_OMIT_gsapi_delete_instance
FAKE_EXPORT void __stdcall gsapi_delete_instance(void* instance) {
    LogCall("delete_instance", instance);
}
#endif

#ifndef FAKE_OMIT_gsapi_set_stdio
FAKE_EXPORT int __stdcall gsapi_set_stdio(void* instance, InputCallback in, OutputCallback out,
                                          OutputCallback err) {
    LogCall("set_stdio", instance);
    g_stdin = in;
    g_stdout = out;
    g_stderr = err;
    return 0;
}
#endif

#ifndef FAKE_OMIT_gsapi_set_poll
FAKE_EXPORT int __stdcall gsapi_set_poll(void* instance, int(__stdcall* poll)(void*)) {
    LogCall("set_poll", instance);
    g_poll = poll;
    return 0;
}
#endif

#ifndef FAKE_OMIT_gsapi_set_display_callback
FAKE_EXPORT int __stdcall gsapi_set_display_callback(void* instance, DisplayTableHeader* table) {
    LogCall("set_display_callback", instance);
    g_display = table;
    Log("display table size=" + std::to_string(table->size) + " version=" +
        std::to_string(table->versionMajor) + "." + std::to_string(table->versionMinor));
    return 0;
}
#endif

#ifndef FAKE_OMIT_gsapi_init_with_args
FAKE_EXPORT int __stdcall gsapi_init_with_args(void* instance, int argc, char** argv) {
    LogCall("init_with_args", instance);
    Log("argc=" + std::to_string(argc));
    for (int i = 0; i < argc; ++i) Log("argv[" + std::to_string(i) + "]=" + Escape(argv[i]));
    // What a file given with -f holds (its first 4 kB), for the files the
    // host writes and deletes again within the run.
    for (int i = 0; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-f") != 0) continue;
        wchar_t wide[1024] = {};  // a longer path is not read
        if (::MultiByteToWideChar(CP_UTF8, 0, argv[i + 1], -1, wide, 1024) == 0) continue;
        if (FILE* file = ::_wfopen(wide, L"rb")) {
            char text[4097] = {};
            const size_t read = std::fread(text, 1, sizeof text - 1, file);
            std::fclose(file);
            Log("file[" + std::to_string(i + 1) + "]=" + Escape(std::string(text, read).c_str()));
        }
    }
    if (EnvFlag("FAKE_GS_ECHO")) Echo();
    if (EnvInt("FAKE_GS_WRITE_OUTPUT") > 0) WriteOutputFile(argc, argv);
    if (EnvFlag("FAKE_GS_OVERFLOW")) {
        Log("overflowing");
        Recurse(0);
        Log("overflow did not happen");
    }
    if (EnvFlag("FAKE_GS_DISPLAY")) RenderDisplayPage();
    return EnvInt("FAKE_GS_INIT_RESULT");
}
#endif

#ifndef FAKE_OMIT_gsapi_run_string
FAKE_EXPORT int __stdcall gsapi_run_string(void* instance, const char* text, int userErrors,
                                           int* exitCode) {
    LogCall("run_string", instance);
    Log("text=" + Escape(text) + " user_errors=" + std::to_string(userErrors));
    *exitCode = 0;
    const DWORD pollMs = static_cast<DWORD>(EnvInt("FAKE_GS_RUN_POLL_MS"));
    for (DWORD start = ::GetTickCount(); g_poll && ::GetTickCount() - start < pollMs;) {
        if (g_poll(nullptr) != 0) {
            Log("stopping");
            ::Sleep(static_cast<DWORD>(EnvInt("FAKE_GS_STOP_MS")));
            return -6;
        }
        ::Sleep(10);
    }
    return EnvInt("FAKE_GS_RUN_RESULT");
}
#endif

#ifndef FAKE_OMIT_gsapi_exit
FAKE_EXPORT int __stdcall gsapi_exit(void* instance) {
    LogCall("exit", instance);
    const DWORD pollMs = static_cast<DWORD>(EnvInt("FAKE_GS_EXIT_POLL_MS"));
    for (DWORD start = ::GetTickCount(); g_poll && ::GetTickCount() - start < pollMs;) {
        g_poll(nullptr);
        ::Sleep(10);
    }
    return EnvInt("FAKE_GS_EXIT_RESULT");
}
#endif

#ifndef FAKE_OMIT_gsapi_set_arg_encoding
FAKE_EXPORT int __stdcall gsapi_set_arg_encoding(void* instance, int encoding) {
    LogCall("set_arg_encoding", instance);
    Log("encoding=" + std::to_string(encoding));
    return 0;
}
#endif

#ifndef FAKE_OMIT_gsapi_set_visual_tracer
FAKE_EXPORT void __stdcall gsapi_set_visual_tracer(void*) { Log("set_visual_tracer"); }
#endif
