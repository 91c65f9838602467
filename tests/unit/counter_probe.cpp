// Takes numbers from a profile's counter and prints them, one a line:
//   counter_probe.exe FILE PROFILE COUNT NAME
// Before it takes any, it releases the semaphore "NAME-ready" once and waits
// for the event "NAME-go": the test lets several probes loose only when all
// of them are loaded, so that they really take numbers at the same time.
// Exit status: 0 every number taken, 1 a number could not be taken, 2 bad
// arguments, 3 no semaphore or event, or no go within a minute.
#include "framework/Handles.h"
#include "framework/Text.h"
#include "settings/ProfileCounter.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main() {
    const std::vector<std::string> arguments = fw::ProgramArguments();
    if (arguments.size() != 5) return 2;
    const int count = std::atoi(arguments[3].c_str());
    if (count <= 0) return 2;
    const fw::KernelHandle ready(
        ::OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, fw::Widen(arguments[4] + "-ready").c_str()));
    const fw::KernelHandle go(::OpenEventW(SYNCHRONIZE, FALSE, fw::Widen(arguments[4] + "-go").c_str()));
    if (!ready || !go || !::ReleaseSemaphore(ready.Get(), 1, nullptr)) return 3;
    if (::WaitForSingleObject(go.Get(), 60000) != WAIT_OBJECT_0) return 3;
    for (int i = 0; i < count; ++i) {
        const std::optional<std::uint64_t> number = TakeProfileCounter(arguments[1], arguments[2]);
        if (!number) return 1;
        std::printf("%llu\n", static_cast<unsigned long long>(*number));
    }
    std::fflush(stdout);
    return 0;
}
