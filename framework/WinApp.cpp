/*
 * Keeps the most recently constructed application object in a file-level pointer for AfxGetApp,
 * and runs the wide message loop until it ends.
 */
#include "framework/WinApp.h"

namespace fw {

namespace {
CWinApp* g_application = nullptr;
}

CWinApp::CWinApp() { g_application = this; }

CWinApp::~CWinApp() {
    // Clears the pointer only if no later application object has replaced it.
    if (g_application == this) g_application = nullptr;
}

int CWinApp::Run() {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

CWinApp* AfxGetApp() { return g_application; }

}  // namespace fw
