#include "engine/ConsoleIo.h"

#include "engine/EngineInputFeed.h"
#include "engine/ErrorCapture.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

namespace {

int WriteAndFlush(std::FILE* stream, const char* text, int length) {
    if (length > 0) std::fwrite(text, 1, static_cast<size_t>(length), stream);
    std::fflush(stream);
    return length;
}

// The stream's descriptor when the process has that standard stream; a
// process started without it (a GUI process usually is) has none, and the C
// runtime's calls would be handed an invalid descriptor.
int OpenDescriptor(std::FILE* stream, DWORD standardHandle) {
    const HANDLE handle = ::GetStdHandle(standardHandle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
    const int descriptor = _fileno(stream);
    return descriptor >= 0 ? descriptor : -1;
}

// The copy kept for the caller may fail for lack of memory; the text is
// streamed all the same, and nothing may unwind into the engine's C frames.
void KeepCopy(const char* text, int length) noexcept {
    if (length <= 0) return;
    try {
        CaptureEngineError(text, static_cast<size_t>(length));
    } catch (...) {
    }
}

}  // namespace

void SetEngineStreamModes() {
    const int input = OpenDescriptor(stdin, STD_INPUT_HANDLE);
    if (input >= 0 && !_isatty(input)) _setmode(input, _O_BINARY);
    const int output = OpenDescriptor(stdout, STD_OUTPUT_HANDLE);
    if (output >= 0) _setmode(output, _O_BINARY);
    const int error = OpenDescriptor(stderr, STD_ERROR_HANDLE);
    if (error >= 0) _setmode(error, _O_BINARY);
}

int WINAPI EngineStdin(void*, char* buffer, int length) noexcept {
    if (length < 0) return -1;
    try {
        if (EngineInputFeedActive()) return ReadEngineInputFeed(buffer, length);
    } catch (...) {
        return -1;
    }
    return _read(0, buffer, static_cast<unsigned>(length));
}

int WINAPI EngineStdout(void*, const char* text, int length) noexcept {
    // The engine reports its errors on standard output too (with -q nothing
    // else is written there), so both streams are kept for the caller.
    KeepCopy(text, length);
    return WriteAndFlush(stdout, text, length);
}

int WINAPI EngineStderr(void*, const char* text, int length) noexcept {
    KeepCopy(text, length);
    return WriteAndFlush(stderr, text, length);
}

void ReportHostError(const char* text) {
    CaptureEngineError(text, std::strlen(text));
    std::fputs(text, stderr);
    std::fflush(stderr);
}
