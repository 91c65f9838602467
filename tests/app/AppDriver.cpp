// Drives the application as a user would, through window messages, and
// writes what it saw to a report file. The end-to-end tests run it under Wine
// and check the report, the PDF and the settings file from outside.
//
//   app_driver --app EXE [--cmdline TEXT]
//              [--stdin file:PATH|pipe:PATH|none|unflagged:PATH]
//              [--env NAME=VALUE]... [--set-text ID=TEXT]... [--click ID]...
//              [--start|--exit|--escape|--close|--wait] [--timeout SECONDS]
//              [--output PATH] [--retry-after-box FOLDER] [--watch-windows]
//              [--step STEP]... [--lock-key HKLM|HKCU]
//              [--progress button|escape|none|endsession|endsession-late]
//              [--progress-go FILE]
//              [--exit-after-box] [--box-answer ID] [--remove-after-box PATH]
//              [--end-session-at-box]
//              --report PATH
//
// --step: one of the steps of DialogSteps.h, run in order after the clicks;
// what step N saw is reported under keys beginning with "stepN.".
// --wait: after the steps, press nothing; wait for the end, answering
// message boxes.
// --lock-key: the remembered folder's key of that root cannot be opened
// while the application runs, as for a standard user.
//
// --watch-windows: waits for no dialog and presses nothing; every visible
// top-level window the application shows until it ends is reported (a run
// that should show none, such as "/silent").
// --stdin unflagged:PATH: the application is started without standard
// handles (the driver gives up its own first), and without
// STARTF_USESTDHANDLES; the start-up information's input field holds an
// open, inherited handle of PATH all the same, which must not be read.
//
// --progress: after "Start Create PDF", waits for the "Creating PDF" window,
// reports how long it took and samples its figures, then (once FILE exists,
// when --progress-go is given, so the test can take a screenshot first)
// clicks "Exit" of the main dialog (which must do nothing), presses the
// progress window's Cancel button or Esc, or nothing, and reports how long
// that window stays. Every run reports whether that window was seen at all.
//
// --end-session-at-box: the first message box is not answered: the session
// ends while it shows (see --progress endsession).
// --exit-after-box: after the first message box is answered, "Exit" is
// pressed.
//
// --retry-after-box: after the first message box is answered, FOLDER is made
// and "Start Create PDF" is pressed once more (a retry after a failure).
//
// --box-answer: message boxes are answered with the command ID instead of
// the default button (for a box of ours with buttons of its own).
// --remove-after-box: before the first message box is answered, the file
// PATH is deleted (the cause of a failure goes away).
//
// --progress endsession: instead of Cancel, the session ends while the
// conversion runs: WM_QUERYENDSESSION and WM_ENDSESSION are sent to the main
// dialog, as Windows sends them at log-off (--progress endsession-late: the
// second half a second after the first).
//
// Message boxes the application shows are recorded and answered with their
// default button, so a run never hangs on one.
//
// Arguments, texts and paths are taken in any script: the driver reads its
// command line through GetCommandLineW (under Wine that needs a UTF-8
// locale, from which Wine decodes the Unix arguments), sets and reads the
// application's texts through the wide functions and writes its report in
// UTF-8.
//
// The report also carries timings for the benchmark, in milliseconds from
// just before the process is created: dialog_shown_ms (the dialog is visible
// and the application waits for input) and ended_ms (the process has ended;
// for a program without the dialog, the cost of a bare process).
#include "DialogSteps.h"
#include "PageSteps.h"
#include "DriverWindows.h"
#include "RegistryLock.h"
#include "framework/Handles.h"
#include "framework/Text.h"
#include "framework/Wnd.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kDialogTitle[] = "Freeware ORV PDF Creator 4.0";
const char kProgressTitle[] = "Creating PDF";
const int kProgressTextId = 1040;
const int kProgressBarId = 1041;
const int kProgressSamples = 5;
const DWORD kProgressSampleMs = 700;

struct Options {
    std::string app;
    std::string commandLine;
    std::string stdinMode = "none";
    std::string stdinPath;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::pair<int, std::string>> texts;
    std::vector<int> clicks;
    std::string finish;  // start, exit, escape, close, wait, or empty
    int timeoutSeconds = 120;
    std::string outputPath;
    std::string reportPath;
    std::string retryFolder;
    bool watchWindows = false;
    std::vector<std::string> steps;
    std::vector<std::string> lockedRoots;
    std::string progressAction;  // button, escape, none, or empty
    std::string progressGoFile;
    bool exitAfterBox = false;
    bool endSessionAtBox = false;
    int boxAnswer = IDOK;
    std::string removeAfterBox;
};

[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "app_driver: %s\n", text.c_str());
    std::exit(2);
}

// A fault of the driver itself says so (the test runs Wine with its debug
// channels off, so nothing else would), and ends with its own status.
LONG WINAPI ReportDriverFault(EXCEPTION_POINTERS* fault) {
    std::fprintf(stderr, "app_driver: fault %08lx at %p\n",
                 static_cast<unsigned long>(fault->ExceptionRecord->ExceptionCode),
                 fault->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    ::ExitProcess(3);
}

// `arguments` in UTF-8, the program's own name first.
Options ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    const size_t count = arguments.size();
    for (size_t i = 1; i < count; ++i) {
        const std::string name = arguments[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= count) Fail("missing value after " + name);
            return arguments[++i];
        };
        if (name == "--app") options.app = value();
        else if (name == "--cmdline") options.commandLine = value();
        else if (name == "--stdin") {
            std::string spec = value();
            size_t colon = spec.find(':');
            options.stdinMode = spec.substr(0, colon);
            if (colon != std::string::npos) options.stdinPath = spec.substr(colon + 1);
        } else if (name == "--env") {
            std::string spec = value();
            size_t eq = spec.find('=');
            if (eq == std::string::npos) Fail("--env needs NAME=VALUE");
            options.environment.emplace_back(spec.substr(0, eq), spec.substr(eq + 1));
        } else if (name == "--set-text") {
            std::string spec = value();
            size_t eq = spec.find('=');
            if (eq == std::string::npos) Fail("--set-text needs ID=TEXT");
            options.texts.emplace_back(std::atoi(spec.substr(0, eq).c_str()), spec.substr(eq + 1));
        } else if (name == "--click") options.clicks.push_back(std::atoi(value().c_str()));
        else if (name == "--start" || name == "--exit" || name == "--escape" || name == "--close" ||
                 name == "--wait")
            options.finish = name.substr(2);
        else if (name == "--timeout") options.timeoutSeconds = std::atoi(value().c_str());
        else if (name == "--output") options.outputPath = value();
        else if (name == "--report") options.reportPath = value();
        else if (name == "--retry-after-box") options.retryFolder = value();
        else if (name == "--watch-windows") options.watchWindows = true;
        else if (name == "--step") options.steps.push_back(value());
        else if (name == "--lock-key") options.lockedRoots.push_back(value());
        else if (name == "--progress") options.progressAction = value();
        else if (name == "--progress-go") options.progressGoFile = value();
        else if (name == "--exit-after-box") options.exitAfterBox = true;
        else if (name == "--end-session-at-box") options.endSessionAtBox = true;
        else if (name == "--box-answer") options.boxAnswer = std::atoi(value().c_str());
        else if (name == "--remove-after-box") options.removeAfterBox = value();
        else Fail("unknown option " + name);
    }
    if (options.app.empty() || options.reportPath.empty()) Fail("--app and --report are needed");
    return options;
}

class Report {
public:
    explicit Report(const std::string& path)
        : file_(::_wfopen(fw::Widen(path).c_str(), L"wb")) {
        if (!file_) Fail("cannot write " + path);
    }
    ~Report() { std::fclose(file_); }
    void Line(const std::string& key, const std::string& value) {
        // Keep every record on one line: line ends inside values are escaped.
        std::string flat;
        for (char c : value) {
            if (c == '\n') flat += "\\n";
            else if (c != '\r') flat += c;
        }
        std::fprintf(file_, "%s=%s\n", key.c_str(), flat.c_str());
        std::fflush(file_);
    }
    void Milliseconds(const std::string& key, double milliseconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", milliseconds);
        Line(key, text);
    }

private:
    std::FILE* file_;
};

const char kRememberedFolderKey[] = "Software\\ORV PDF\\Settings";

HKEY RootNamed(const std::string& name) {
    if (name == "HKLM") return HKEY_LOCAL_MACHINE;
    if (name == "HKCU") return HKEY_CURRENT_USER;
    Fail("unknown root " + name);
}

struct WindowWatch {
    DWORD processId;
    std::vector<HWND> seen;
    Report* report;
};

BOOL CALLBACK ReportNewWindow(HWND hwnd, LPARAM lParam) {
    auto* watch = reinterpret_cast<WindowWatch*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    if (owner != watch->processId || !::IsWindowVisible(hwnd)) return TRUE;
    for (HWND known : watch->seen) {
        if (known == hwnd) return TRUE;
    }
    watch->seen.push_back(hwnd);
    watch->report->Line("window", driver::ClassName(hwnd) + "|" + fw::ReadWindowText(hwnd));
    return TRUE;
}

// Reports every visible top-level window of the process until it ends.
bool WatchWindows(HANDLE process, DWORD processId, DWORD deadline, Report& report) {
    WindowWatch watch{processId, {}, &report};
    while (static_cast<LONG>(deadline - ::GetTickCount()) > 0) {
        ::EnumWindows(ReportNewWindow, reinterpret_cast<LPARAM>(&watch));
        if (::WaitForSingleObject(process, 50) == WAIT_OBJECT_0) return true;
    }
    return false;
}

bool TimeLeft(DWORD deadline) { return static_cast<LONG>(deadline - ::GetTickCount()) > 0; }

// Follows the progress window of the conversion just started (see --progress).
// A real mouse click, through the system's input queue, on the middle of
// a window.
void ClickAtCentre(HWND window) {
    RECT rect;
    if (!::GetWindowRect(window, &rect)) return;
    ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, clicks, sizeof(INPUT));
}

void FollowProgress(const Options& options, DWORD processId, HWND mainDialog, DWORD started,
                    DWORD deadline, Report& report) {
    HWND progress = nullptr;
    while (!progress && TimeLeft(deadline)) {
        progress = driver::FindDialog(processId, kProgressTitle, "");
        if (!progress) ::Sleep(20);
    }
    if (!progress) {
        report.Line("progress_shown_ms", "never");
        return;
    }
    report.Line("progress_shown_ms", std::to_string(::GetTickCount() - started));
    for (int sample = 0; sample < kProgressSamples; ++sample) {
        ::Sleep(kProgressSampleMs);
        LRESULT position = ::SendMessageW(::GetDlgItem(progress, kProgressBarId), PBM_GETPOS, 0, 0);
        report.Line("progress_sample", std::to_string(position) + "|" +
                                           driver::ControlText(::GetDlgItem(progress, kProgressTextId)));
    }
    report.Line("progress_sampled", "1");
    if (!options.progressGoFile.empty()) {
        const std::wstring go = fw::Widen(options.progressGoFile);
        while (::GetFileAttributesW(go.c_str()) == INVALID_FILE_ATTRIBUTES && TimeLeft(deadline)) {
            ::Sleep(50);
        }
    }
    if (options.progressAction == "none") return;
    // A user's click on "Exit" of the main dialog must do nothing now.
    ClickAtCentre(::GetDlgItem(mainDialog, IDCANCEL));
    ::Sleep(300);
    report.Line("main_dialog_after_click", ::IsWindow(mainDialog) ? "open" : "gone");
    HWND cancel = ::GetDlgItem(progress, IDCANCEL);
    const DWORD pressed = ::GetTickCount();
    if (options.progressAction == "endsession" || options.progressAction == "endsession-late") {
        const DWORD pauseMs = options.progressAction == "endsession-late" ? 500 : 0;
        report.Line("query_end_session", driver::EndSession(mainDialog, pauseMs));
    } else if (options.progressAction == "escape") {
        ::PostMessageW(cancel, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        ::PostMessageW(cancel, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    } else {
        ::PostMessageW(cancel, BM_CLICK, 0, 0);
    }
    while (::IsWindow(progress) && ::IsWindowVisible(progress) && TimeLeft(deadline)) ::Sleep(10);
    report.Line("progress_cancel_ms", std::to_string(::GetTickCount() - pressed));
}

// Milliseconds since construction, from the performance counter.
class Clock {
public:
    Clock() {
        ::QueryPerformanceFrequency(&frequency_);
        ::QueryPerformanceCounter(&start_);
    }
    double Milliseconds() const {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        return 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) /
               static_cast<double>(frequency_.QuadPart);
    }

private:
    LARGE_INTEGER frequency_, start_;
};

void PressStart(HWND dialog) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
}

// Feeds a file into the application's standard input through a pipe.
void FeedPipe(HANDLE writeEnd, std::string path) {
    fw::FileHandle pipe(writeEnd);
    fw::FileHandle source(::CreateFileW(fw::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    if (!source) return;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(source.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        DWORD written = 0;
        if (!::WriteFile(pipe.Get(), buffer, read, &written, nullptr)) return;
    }
}

}  // namespace

int main() {
    ::SetUnhandledExceptionFilter(ReportDriverFault);
    Options options = ParseOptions(fw::ProgramArguments());
    Report report(options.reportPath);

    for (const auto& variable : options.environment) {
        ::SetEnvironmentVariableW(fw::Widen(variable.first).c_str(),
                                  fw::Widen(variable.second).c_str());
    }

    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    fw::FileHandle input;
    HANDLE pipeWriteEnd = nullptr;
    if (options.stdinMode == "file" || options.stdinMode == "unflagged") {
        input.Reset(::CreateFileW(fw::Widen(options.stdinPath).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr));
        if (!input) Fail("cannot open " + options.stdinPath);
    } else if (options.stdinMode == "pipe") {
        HANDLE readEnd = nullptr;
        if (!::CreatePipe(&readEnd, &pipeWriteEnd, &inherit, 0)) Fail("cannot make a pipe");
        ::SetHandleInformation(pipeWriteEnd, HANDLE_FLAG_INHERIT, 0);
        input.Reset(readEnd);
    }
    fw::FileHandle output;
    if (!options.outputPath.empty()) {
        output.Reset(::CreateFileW(fw::Widen(options.outputPath).c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
        if (!output) Fail("cannot make the output file " + options.outputPath);
    }

    for (const std::string& root : options.lockedRoots) {
        if (!testing_support::LockRegistryKey(RootNamed(root), kRememberedFolderKey)) {
            Fail("cannot lock the key of " + root);
        }
    }

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input ? input.Get() : nullptr;
    startup.hStdOutput = output ? output.Get() : nullptr;
    startup.hStdError = output ? output.Get() : nullptr;
    if (options.stdinMode == "unflagged") {
        startup.dwFlags = 0;
        for (DWORD standard : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
            ::SetStdHandle(standard, nullptr);
        }
    }
    std::string commandLine = "\"" + options.app + "\"";
    if (!options.commandLine.empty()) commandLine += " " + options.commandLine;
    // CreateProcessW may write into the command line: it gets a copy of
    // its own.
    std::wstring wideCommandLine = fw::Widen(commandLine);
    PROCESS_INFORMATION process = {};
    const Clock clock;
    // Under a busy Wine a start has been seen to fail once with no message
    // of Wine's: the error is reported, and the start tried twice more.
    for (int attempt = 1;; ++attempt) {
        if (::CreateProcessW(fw::Widen(options.app).c_str(), &wideCommandLine[0], nullptr, nullptr,
                             TRUE, 0, nullptr, nullptr, &startup, &process)) {
            break;
        }
        const std::string error = std::to_string(::GetLastError());
        if (attempt == 3) Fail("cannot start " + options.app + " (error " + error + ")");
        report.Line("start_failed", error);
        wideCommandLine = fw::Widen(commandLine);
        ::Sleep(1000);
    }
    fw::KernelHandle processHandle(process.hProcess);
    fw::KernelHandle threadHandle(process.hThread);
    input.Reset();
    output.Reset();
    std::thread feeder;
    if (pipeWriteEnd) feeder = std::thread(FeedPipe, pipeWriteEnd, options.stdinPath);

    const DWORD deadline = ::GetTickCount() + static_cast<DWORD>(options.timeoutSeconds) * 1000;
    HWND dialog = nullptr;
    bool finished = false;
    if (options.watchWindows) {
        finished = WatchWindows(processHandle.Get(), process.dwProcessId, deadline, report);
        options.finish.clear();
    } else {
        // The first wait for input normally comes from the dialog's own
        // message loop; a short poll covers an application that went idle
        // before it.
        ::WaitForInputIdle(processHandle.Get(), static_cast<DWORD>(options.timeoutSeconds) * 1000);
        dialog = driver::FindDialog(process.dwProcessId, kDialogTitle, "");
    }
    while (!finished && !dialog && static_cast<LONG>(deadline - ::GetTickCount()) > 0) {
        if (::WaitForSingleObject(processHandle.Get(), 10) == WAIT_OBJECT_0) break;
        dialog = driver::FindDialog(process.dwProcessId, kDialogTitle, "");
    }
    if (dialog) {
        report.Milliseconds("dialog_shown_ms", clock.Milliseconds());
        fw::CWnd view(dialog);
        report.Line("dialog", "found");
        driver::RecordPagePlacement(
            dialog, [&](const std::string& key, const std::string& value) { report.Line(key, value); });
        report.Line("save_as", driver::ControlText(view.GetDlgItem(1005)));
        report.Line("checked", std::to_string(view.GetCheckedRadioButton(1001, 1004)));
        for (const auto& text : options.texts) {
            driver::SetControlText(view.GetDlgItem(text.first), text.second);
        }
        for (int id : options.clicks) ::SendMessageW(view.GetDlgItem(id), BM_CLICK, 0, 0);
        report.Line("checked_after_clicks",
                    std::to_string(view.GetCheckedRadioButton(1001, 1004)));
        view.Detach();

        driver::StepContext context{process.dwProcessId, process.dwThreadId, dialog, nullptr};
        for (size_t i = 0; i < options.steps.size(); ++i) {
            const std::string prefix = "step" + std::to_string(i + 1) + ".";
            context.record = [&](const std::string& key, const std::string& value) {
                report.Line(prefix + key, value);
            };
            if (!driver::RunStep(options.steps[i], context)) break;
        }

        if (options.finish == "start") {
            const DWORD started = ::GetTickCount();
            PressStart(dialog);
            if (!options.progressAction.empty()) {
                FollowProgress(options, process.dwProcessId, dialog, started, deadline, report);
            }
        } else if (options.finish == "exit") {
            ::PostMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        } else if (options.finish == "escape") {
            HWND focus = ::GetDlgItem(dialog, 1005);
            ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
            ::PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
        } else if (options.finish == "close") {
            ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    } else if (!options.watchWindows) {
        report.Line("dialog", "missing");
    }

    // Wait for the end, answering any message box on the way.
    bool progressSeen = false;
    // A box answered stays on the screen until the application gets to it;
    // it is not a second box.
    std::set<HWND> answered;
    while (!finished && static_cast<LONG>(deadline - ::GetTickCount()) > 0) {
        if (!progressSeen && driver::FindDialog(process.dwProcessId, kProgressTitle, "")) {
            progressSeen = true;
            report.Line("progress_seen", "1");
        }
        if (::WaitForSingleObject(processHandle.Get(), 100) == WAIT_OBJECT_0) {
            report.Milliseconds("ended_ms", clock.Milliseconds());
            finished = true;
            break;
        }
        if (options.finish.empty()) continue;
        HWND box = driver::FindDialog(process.dwProcessId, "", kDialogTitle);
        if (box && answered.count(box) == 0) {
            answered.insert(box);
            report.Line("messagebox", fw::ReadWindowText(box) + "|" + driver::StaticTexts(box));
            if (dialog) {
                report.Line("save_as_at_box", driver::ControlText(::GetDlgItem(dialog, 1005)));
            }
            if (options.endSessionAtBox && dialog) {
                // The box is left as it is: the session ends under it.
                options.endSessionAtBox = false;
                report.Line("query_end_session", driver::EndSession(dialog));
                continue;
            }
            if (!options.removeAfterBox.empty()) {
                ::DeleteFileW(fw::Widen(options.removeAfterBox).c_str());
                options.removeAfterBox.clear();
            }
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(options.boxAnswer, BN_CLICKED), 0);
            ::Sleep(300);
            if (driver::FindDialog(process.dwProcessId, fw::ReadWindowText(box), kDialogTitle) ==
                box) {
                ::PostMessageW(box, WM_CLOSE, 0, 0);
                ::Sleep(300);
            }
            if (!options.retryFolder.empty() && dialog) {
                ::CreateDirectoryW(fw::Widen(options.retryFolder).c_str(), nullptr);
                options.retryFolder.clear();
                report.Line("retried", "1");
                PressStart(dialog);
            } else if (options.exitAfterBox && dialog) {
                options.exitAfterBox = false;
                report.Line("exited_after_box", "1");
                ::PostMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
            }
        }
    }
    if (!finished) {
        ::TerminateProcess(processHandle.Get(), 99);
        ::WaitForSingleObject(processHandle.Get(), 5000);
    }
    if (feeder.joinable()) feeder.join();
    for (const std::string& root : options.lockedRoots) {
        testing_support::UnlockRegistryKey(RootNamed(root), kRememberedFolderKey);
    }
    DWORD exitCode = 0;
    ::GetExitCodeProcess(processHandle.Get(), &exitCode);
    report.Line("finished", finished ? "1" : "0");
    report.Line("exit_code", std::to_string(exitCode));
    return 0;
}
