// Watches for the dialog that printing opens (the application is started
// by the port monitor, not by the test) and presses "Start Create PDF":
//   printed_dialog_probe TITLE REPORT SCREENSHOT TIMEOUT-SECONDS
// REPORT gets key=value lines: shown (system time as FILETIME when the
// dialog was first seen visible), save_as (the "Save as:" text), box
// (the title of each message box seen, answered with its default button)
// and ended=1 once the dialog's process has ended. The dialog's client
// area is saved to SCREENSHOT (BMP). Ends with 0, or 1 when no dialog came.
#include "DriverWindows.h"
#include "ScreenCapture.h"
#include "framework/Wnd.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const int kSaveAs = 1005;

struct Found {
    std::string title;
    HWND window = nullptr;
};

BOOL CALLBACK FindTitled(HWND window, LPARAM lParam) {
    auto* found = reinterpret_cast<Found*>(lParam);
    char text[256] = {};  // a longer title is cut, and then matches no title we look for
    ::GetWindowTextA(window, text, sizeof text);
    if (::IsWindowVisible(window) && found->title == text) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

unsigned long long Now() {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::printf("usage: printed_dialog_probe TITLE REPORT SCREENSHOT TIMEOUT-SECONDS\n");
        return 2;
    }
    FILE* report = std::fopen(argv[2], "wb");
    if (!report) return 2;
    const DWORD deadline = ::GetTickCount() + static_cast<DWORD>(std::atoi(argv[4])) * 1000;
    Found found{argv[1]};
    while (!found.window && static_cast<LONG>(deadline - ::GetTickCount()) > 0) {
        ::EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&found));
        if (!found.window) ::Sleep(10);
    }
    if (!found.window) {
        std::fclose(report);
        return 1;
    }
    std::fprintf(report, "shown=%llu\n", Now());
    DWORD processId = 0;
    ::GetWindowThreadProcessId(found.window, &processId);
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
    // The dialog paints once it waits for input; the picture after that.
    ::Sleep(1500);
    std::fprintf(report, "save_as=%s\n", driver::ControlText(::GetDlgItem(found.window, kSaveAs)).c_str());
    screen_capture::SaveScreenRect(screen_capture::ClientRectOnScreen(found.window), argv[3]);
    std::fprintf(report, "pressed=%llu\n", Now());
    std::fflush(report);
    ::PostMessageA(found.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(found.window, IDOK)));
    bool ended = false;
    while (process && static_cast<LONG>(deadline - ::GetTickCount()) > 0) {
        if (::WaitForSingleObject(process, 100) == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        HWND box = driver::FindDialog(processId, "", argv[1]);
        if (box) {
            std::fprintf(report, "box=%s %s\n", fw::ReadWindowText(box).c_str(), driver::StaticTexts(box).c_str());
            ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            ::Sleep(300);
        }
    }
    if (ended) std::fprintf(report, "ended=1\n");
    std::fclose(report);
    if (process) ::CloseHandle(process);
    return 0;
}
