// Run-time binding of the engine library "orvpdf.dll": loads the file, checks
// its revision and resolves the ten entry points the host needs.
#pragma once

#include "engine/EngineApi.h"
#include "framework/Handles.h"

// The revision of the engine build we ship; only exactly this one is accepted.
constexpr long kRequiredEngineRevision = 10000;

// Capacity of the message buffer that LoadEngineLibrary fills.
constexpr int kEngineMessageSize = 256;

// The loaded library and its entry points. Either the module and all ten
// pointers are set (loaded) or all of them are null (not loaded).
struct EngineLibrary {
    fw::Module module;
    GsapiRevisionProc revision = nullptr;
    GsapiNewInstanceProc new_instance = nullptr;
    GsapiDeleteInstanceProc delete_instance = nullptr;
    GsapiSetStdioProc set_stdio = nullptr;
    GsapiSetPollProc set_poll = nullptr;
    GsapiSetDisplayCallbackProc set_display_callback = nullptr;
    GsapiInitWithArgsProc init_with_args = nullptr;
    GsapiRunStringProc run_string = nullptr;
    GsapiExitProc exit = nullptr;
    GsapiSetVisualTracerProc set_visual_tracer = nullptr;
    GsapiSetArgEncodingProc set_arg_encoding = nullptr;
};

// Loads the library unless `library` already holds it, from the folder of
// the running executable by its full path, and from nowhere else: not the
// current folder, not the system's search path, not a folder named by the
// environment, so that nothing outside the program's own folder can put
// another engine (one that ignores -dSAFER) in its place. Returns 0 when
// loaded; 1 on failure, with the reason in `message` (kEngineMessageSize
// bytes, zero-filled by the caller; a longer text is cut to
// kEngineMessageSize - 1 characters) and nothing held. Writes to no stream.
int LoadEngineLibrary(EngineLibrary& library, char* message);

// The same for the library file at the full path `path`: loaded, its
// revision checked and its entry points resolved, or refused and freed.
int LoadEngineLibraryFile(EngineLibrary& library, const char* path, char* message);

// Clears the entry points and frees the module, if any.
void UnloadEngineLibrary(EngineLibrary& library);
