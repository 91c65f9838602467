// Runs the engine over a display-device argument list with the keys of the
// image window fed in-process, and works the first page's window through a
// list of steps while the engine waits after that page:
//   display_probe FOLDER STEPS ARGS...
// STEPS is comma-separated: "shot=NAME" saves the window as FOLDER\NAME.bmp
// and its client area as FOLDER\NAME-client.bmp (as the screen shows them),
// "menu=ID" picks that system-menu item. Afterwards each page is let go with
// a newline. Prints "status=N" and "steps=done" or "steps=no window".
#include "display/DisplayDevice.h"
#include "engine/EngineInputFeed.h"
#include "engine/EngineRun.h"
#include "ScreenCapture.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

HWND WaitForShownImageWindow(int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        HWND window = ::FindWindowA("Ghostscript Image", nullptr);
        if (window && ::IsWindowVisible(window) && !::IsIconic(window)) return window;
        ::Sleep(50);
    }
    return nullptr;
}

void Shot(HWND window, const std::string& folder, const std::string& name) {
    ::Sleep(700);  // let the window finish painting
    RECT rect;
    ::GetWindowRect(window, &rect);
    screen_capture::SaveScreenRect(rect, folder + "\\" + name + ".bmp");
    screen_capture::SaveScreenRect(screen_capture::ClientRectOnScreen(window),
                                   folder + "\\" + name + "-client.bmp");
}

// Works the steps on the first page, then lets every page go.
void WorkWindow(const std::string& folder, const std::string& steps, std::string& result) {
    HWND window = WaitForShownImageWindow(60000);
    if (!window) {
        result = "no window";
        CancelEngineInput();
        return;
    }
    std::istringstream list(steps);
    for (std::string step; std::getline(list, step, ',');) {
        if (step.rfind("shot=", 0) == 0) Shot(window, folder, step.substr(5));
        else if (step.rfind("menu=", 0) == 0) {
            ::SendMessageA(window, WM_SYSCOMMAND, std::strtoul(step.c_str() + 5, nullptr, 10), 0);
        }
    }
    result = "done";
    while (FeedEngineInput("\n", 1) && !EngineInputCancelled()) ::Sleep(200);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: display_probe FOLDER STEPS ARGS...\n", stderr);
        return 2;
    }
    const std::string folder = argv[1], steps = argv[2];
    std::string result = "not run";
    BeginEngineInputFeed();
    std::thread worker(WorkWindow, folder, steps, std::ref(result));
    const int status = RunEngine(argc - 3, argv + 3, nullptr, &DisplayDevice());
    EndEngineInputFeed();
    worker.join();
    std::printf("status=%d\nsteps=%s\n", status, result.c_str());
    return status;
}
