#include "engine/EngineLibrary.h"

#include "framework/Text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kLibraryFileName[] = "orvpdf.dll";
constexpr DWORD kPathCapacity = 1024;

// The full path of the library beside the running executable; empty, with
// the reason in `lastError`, when it cannot be named: a module path that
// filled the whole buffer may have been cut, and a folder too long to take
// the file name after it is not tried.
std::string PathBesideExecutable(DWORD& lastError) {
    wchar_t path[kPathCapacity];
    const DWORD length = ::GetModuleFileNameW(::GetModuleHandleW(nullptr), path, kPathCapacity);
    if (length == 0 || length >= kPathCapacity) {
        lastError = length == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        return std::string();
    }
    const std::string module = fw::Narrow(std::wstring(path, length));
    const size_t slash = fw::FindLastBackslash(module);
    if (slash == std::string::npos ||
        fw::Utf16Length(module.substr(0, slash + 1)) + sizeof kLibraryFileName > kPathCapacity) {
        lastError = ERROR_FILENAME_EXCED_RANGE;
        return std::string();
    }
    return module.substr(0, slash + 1) + kLibraryFileName;
}

int Refuse(EngineLibrary& library) {
    UnloadEngineLibrary(library);
    return 1;
}

template <class Proc>
bool Resolve(EngineLibrary& library, Proc& slot, const char* name, char* message) {
    slot = fw::FindExport<Proc>(library.module.Get(), name);
    if (!slot) std::snprintf(message, kEngineMessageSize, "Can't find %s\n", name);
    return slot != nullptr;
}

}  // namespace

// Every message goes through snprintf with the buffer's capacity, which cuts a
// longer text and always terminates it.
int LoadEngineLibrary(EngineLibrary& library, char* message) {
    if (library.module) return 0;
    DWORD lastError = 0;
    const std::string path = PathBesideExecutable(lastError);
    if (path.empty()) {
        std::snprintf(message, kEngineMessageSize, "Can't load DLL, LoadLibrary error code %ld",
                      static_cast<long>(lastError));
        return Refuse(library);
    }
    return LoadEngineLibraryFile(library, path.c_str(), message);
}

int LoadEngineLibraryFile(EngineLibrary& library, const char* path, char* message) {
    if (library.module) return 0;
    // A full path, and the library's own folder first for anything it loads
    // in turn. Handle values below 32 are failure codes from the 16-bit era
    // and are never taken for a module.
    HMODULE module =
        ::LoadLibraryExW(fw::Widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD lastError = ::GetLastError();
    if (reinterpret_cast<std::uintptr_t>(module) < 32) {
        std::snprintf(message, kEngineMessageSize, "Can't load DLL, LoadLibrary error code %ld",
                      static_cast<long>(lastError));
        return Refuse(library);
    }
    library.module.Reset(module);

    if (!Resolve(library, library.revision, "gsapi_revision", message)) return Refuse(library);
    EngineRevisionRecord record = {};
    if (library.revision(&record, sizeof record) != 0) {
        std::snprintf(
            message, kEngineMessageSize,
            "Unable to identify Ghostscript DLL revision - it must be newer than needed.\n");
        return Refuse(library);
    }
    if (record.revision != kRequiredEngineRevision) {
        std::snprintf(message, kEngineMessageSize,
                      "Wrong version of DLL found.\n  Found version %ld\n  Need version  %ld\n",
                      record.revision, kRequiredEngineRevision);
        return Refuse(library);
    }

    bool complete =
        Resolve(library, library.new_instance, "gsapi_new_instance", message) &&
        Resolve(library, library.delete_instance, "gsapi_delete_instance", message) &&
        Resolve(library, library.set_stdio, "gsapi_set_stdio", message) &&
        Resolve(library, library.set_poll, "gsapi_set_poll", message) &&
        Resolve(library, library.set_display_callback, "gsapi_set_display_callback", message) &&
        Resolve(library, library.init_with_args, "gsapi_init_with_args", message) &&
        Resolve(library, library.run_string, "gsapi_run_string", message) &&
        Resolve(library, library.exit, "gsapi_exit", message) &&
        Resolve(library, library.set_visual_tracer, "gsapi_set_visual_tracer", message) &&
        Resolve(library, library.set_arg_encoding, "gsapi_set_arg_encoding", message);
    return complete ? 0 : Refuse(library);
}

void UnloadEngineLibrary(EngineLibrary& library) {
    library.revision = nullptr;
    library.new_instance = nullptr;
    library.delete_instance = nullptr;
    library.set_stdio = nullptr;
    library.set_poll = nullptr;
    library.set_display_callback = nullptr;
    library.init_with_args = nullptr;
    library.set_arg_encoding = nullptr;
    library.run_string = nullptr;
    library.exit = nullptr;
    library.set_visual_tracer = nullptr;
    library.module.Reset();
}
