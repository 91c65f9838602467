#include "PreviewDriver.h"

#include "DriverWindows.h"
#include "ScreenCapture.h"
#include "framework/Wnd.h"

#include <cstdint>
#include <string>

namespace driver {

namespace {

constexpr WPARAM kPreviewCommand = 0x0020;
constexpr DWORD kWaitMs = 60000;
constexpr char kImageClass[] = "Ghostscript Image";

HWND FindImageWindowOf(DWORD processId) { return FindTopLevel(processId, kImageClass, "", ""); }

HWND FindMessageBox(const StepContext& context) {
    return FindDialog(context.processId, "", fw::ReadWindowText(context.dialog));
}

// Waits for a shown image window whose picture differs from `previous` and
// has stopped changing (the same over half a second: the engine may pause
// for a moment within a page, say while it loads a font), or for a message
// box.
HWND WaitForNewPage(const StepContext& context, std::uint32_t previous, std::uint32_t& checksum,
                    HWND& box) {
    constexpr int kSameReadings = 3;
    std::uint32_t last = 0;
    int same = 0;
    for (DWORD waited = 0; waited < kWaitMs; waited += 250) {
        box = FindMessageBox(context);
        if (box) return nullptr;
        HWND window = FindImageWindowOf(context.processId);
        if (window && !::IsIconic(window)) {
            const std::uint32_t now =
                screen_capture::ScreenRectChecksum(screen_capture::ClientRectOnScreen(window));
            same = now == last ? same + 1 : 1;
            if (same >= kSameReadings && now != previous) {
                checksum = now;
                return window;
            }
            last = now;
        }
        ::Sleep(250);
    }
    return nullptr;
}

void PressKey(HWND window, char key) {
    if (key == 'C') {
        ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    const WPARAM virtualKey = key == 'E' ? VK_ESCAPE : VK_RETURN;
    const LPARAM scan = (key == 'E' ? 0x01 : 0x1C) << 16;
    ::PostMessageW(window, WM_KEYDOWN, virtualKey, 1 | scan);
    ::PostMessageW(window, WM_KEYUP, virtualKey, static_cast<LPARAM>(1 | scan | 0xC0000000u));
}

template <class Condition>
bool WaitUntil(Condition condition) {
    for (DWORD waited = 0; waited < kWaitMs; waited += 100) {
        if (condition()) return true;
        ::Sleep(100);
    }
    return condition();
}

}  // namespace

bool RunPreviewStep(const std::string& argument, const StepContext& context) {
    const size_t colon = argument.find(':');
    std::string keys = argument.substr(0, colon);
    const std::string folder = colon == std::string::npos ? "" : argument.substr(colon + 1);
    if (!keys.empty() && keys[0] == 'M') {
        // As a keyboard user opens it: Alt+Space, then the item's mnemonic.
        keys.erase(0, 1);
        ::PostMessageW(context.dialog, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        ::Sleep(700);
        ::PostMessageW(context.dialog, WM_KEYDOWN, 'P', 0x00190001);
        ::PostMessageW(context.dialog, WM_KEYUP, 'P', static_cast<LPARAM>(0xC0190001u));
    } else {
        ::PostMessageW(context.dialog, WM_SYSCOMMAND, kPreviewCommand, 0);
    }
    std::uint32_t previous = 0;
    std::string pages;
    bool sawSomething = false;
    HWND lastWindow = nullptr;
    for (size_t page = 1; page <= keys.size(); ++page) {
        if (keys[page - 1] == 'e' || keys[page - 1] == 'c') {
            // The engine is busy with no new page to wait for: the key goes
            // to the window as it is, after a moment.
            ::Sleep(1500);
            if (lastWindow) PressKey(lastWindow, keys[page - 1] == 'e' ? 'E' : 'C');
            continue;
        }
        std::uint32_t checksum = 0;
        HWND box = nullptr;
        HWND window = WaitForNewPage(context, previous, checksum, box);
        if (box) {
            context.record("messagebox", fw::ReadWindowText(box) + "|" + StaticTexts(box));
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            sawSomething = true;
            break;
        }
        if (!window) break;
        sawSomething = true;
        pages += (pages.empty() ? "" : " ") + std::to_string(checksum);
        if (!folder.empty()) {
            const std::string name = folder + "\\preview" + std::to_string(page);
            RECT frame;
            ::GetWindowRect(window, &frame);
            screen_capture::SaveScreenRect(frame, name + ".bmp");
            screen_capture::SaveScreenRect(screen_capture::ClientRectOnScreen(window),
                                           name + "-client.bmp");
        }
        previous = checksum;
        lastWindow = window;
        PressKey(window, keys[page - 1]);
    }
    context.record("pages", pages);
    const bool closed = WaitUntil([&context] { return !FindImageWindowOf(context.processId); });
    context.record("window", closed ? "closed" : "open");
    const bool enabled = WaitUntil([&context] { return ::IsWindowEnabled(context.dialog) != FALSE; });
    context.record("dialog_enabled", enabled ? "1" : "0");
    return sawSomething;
}

}  // namespace driver
