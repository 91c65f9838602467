// A window-subsystem program, as orvpdf.exe is, that ends the way an
// unattended run must never hang: "terminate" lets an exception leave a
// noexcept function, "abort" calls abort(), "fault" writes through a null
// pointer. With "bare" first, fw::RunUnattended is not called (to show the
// box that it prevents).
#include "framework/Unattended.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

void Throws() noexcept(false) { throw std::runtime_error("escaped"); }

void CannotThrow() noexcept { Throws(); }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    const bool bare = std::strncmp(commandLine, "bare ", 5) == 0;
    const char* mode = bare ? commandLine + 5 : commandLine;
    if (!bare) fw::RunUnattended(4, "probe: stopped\n");
    if (std::strcmp(mode, "terminate") == 0) CannotThrow();
    if (std::strcmp(mode, "abort") == 0) std::abort();
    if (std::strcmp(mode, "fault") == 0) *static_cast<volatile int*>(nullptr) = 1;
    return 0;
}
