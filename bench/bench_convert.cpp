// Times the phases of one conversion: ConvertJob itself, with an observer
// that takes the performance counter at the end of each step.
//
//   bench_convert OUTPUT.pdf < job.ps     convert; the job comes on standard input
//   bench_convert --progress OUTPUT.pdf < job.ps
//                                         the same with the dialog's progress
//                                         handler on the engine's poll callback
//                                         (window after half a second, figures,
//                                         message pump), to time what it costs;
//                                         a plain window stands in for the main
//                                         dialog, which is up in the application
//                                         and owns the progress window, so the
//                                         process's first window is not timed
//   progress_window      1 when the progress window was shown
//   progress_polls       calls of the engine's poll callback
//   progress_callback_s  time spent inside them
//   progress_slow_polls, progress_slow_s  the calls of 1 ms or more, and their time
//   bench_convert --noop                  only start and report (Wine start-up cost)
//   bench_convert --dialog                a dialog with the application's title and
//                                         an Exit button, nothing else: what any
//                                         program with a window pays under Wine
//
// setting.ini and orvpdf.dll are looked for beside this program, as the
// application does. Results go to standard output as "key=value" lines:
//   setup_s    builder reset, fixed arguments
//   spool_s    SpoolJobInput: standard input into the temporary file
//   scan_s     ScanDscHeader and ApplyStoredDocInfo
//   rewrite_s  RewriteDscHeader: the rewritten copy of the job
//   args_s     stored switches, DOCINFO mark, argument vector
//   engine_s   RunEngine: load, interpret, unload
//   main_s     from entering main to the engine's return
//   engine_cpu_s  processor time (user + kernel) of the process during RunEngine
//   argument   one line for each engine argument, in order
//   peak_ws_front_bytes  peak working set after the front end, before the engine
//   peak_ws_bytes        peak working set of the whole run
//   peak_commit_bytes    peak private commit (pagefile usage) of the whole run
#include "job/conversion/CommandLineBuilder.h"
#include "job/conversion/ConversionJob.h"
#include "job/conversion/DocInfoMark.h"
#include "app/ConversionProgress.h"
#include "job/input/JobInput.h"
#include "framework/Text.h"
#include "framework/Wnd.h"
#include "settings/Singleton.h"

#include <windows.h>
#include <psapi.h>
#include <x86intrin.h>

#include <cstdio>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Stopwatch {
public:
    Stopwatch() {
        ::QueryPerformanceFrequency(&frequency_);
        ::QueryPerformanceCounter(&start_);
        last_ = start_;
    }
    // Seconds since the previous lap (or the start).
    double Lap() {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        double seconds = Seconds(last_, now);
        last_ = now;
        return seconds;
    }
    double Total() const {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        return Seconds(start_, now);
    }

private:
    double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) const {
        return static_cast<double>(to.QuadPart - from.QuadPart) /
               static_cast<double>(frequency_.QuadPart);
    }
    LARGE_INTEGER frequency_, start_, last_;
};

PROCESS_MEMORY_COUNTERS MemoryCounters() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

// User plus kernel time of the process so far.
double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

void Line(const char* key, double seconds) { std::printf("%s=%.6f\n", key, seconds); }
void Line(const char* key, unsigned long long value) { std::printf("%s=%llu\n", key, value); }

// Laps the stopwatch at the end of each step; before the engine it also
// notes the process's memory and processor time.
class PhaseTimer : public ConversionObserver {
public:
    explicit PhaseTimer(Stopwatch& clock) : clock_(clock) {}

    void OnPhaseEnd(ConversionPhase phase) override {
        seconds_[static_cast<int>(phase)] = clock_.Lap();
        if (phase == ConversionPhase::ArgumentsComplete) {
            front = MemoryCounters();
            cpuBeforeEngine_ = ProcessCpuSeconds();
        } else if (phase == ConversionPhase::EngineFinished) {
            engineCpu = ProcessCpuSeconds() - cpuBeforeEngine_;
        }
    }
    double Seconds(ConversionPhase phase) const { return seconds_[static_cast<int>(phase)]; }

    PROCESS_MEMORY_COUNTERS front = {};
    double engineCpu = 0;

private:
    Stopwatch& clock_;
    double seconds_[6] = {};
    double cpuBeforeEngine_ = 0;
};

// Passes the engine's polls on to the dialog's progress handler and adds up
// the time spent inside it: the callback's own cost, which the whole
// engine's time on a shared machine varies too much to show. The clock is
// the processor's time-stamp counter: QueryPerformanceCounter costs about
// 0.1 us under Wine, as much as the tens of thousands of polls that return
// at once together.
class TimedPoll : public EnginePollHandler {
public:
    explicit TimedPoll(EnginePollHandler& inner)
        : inner_(inner), stampsPerSecond_(MeasureStampsPerSecond()) {}
    bool OnEnginePoll() noexcept override {
        const unsigned long long before = __rdtsc();
        const bool stop = inner_.OnEnginePoll();
        const unsigned long long ticks = __rdtsc() - before;
        ticks_ += ticks;
        ++polls;
        // The calls that did work (a pump of the messages, new figures)
        // against the many that return at once: 1 ms or more.
        if (static_cast<double>(ticks) >= stampsPerSecond_ / 1000) {
            ++slowPolls;
            slowTicks_ += ticks;
        }
        return stop;
    }
    double Seconds() const { return static_cast<double>(ticks_) / stampsPerSecond_; }
    double SlowSeconds() const { return static_cast<double>(slowTicks_) / stampsPerSecond_; }

    unsigned long long polls = 0;
    unsigned long long slowPolls = 0;

private:
    // The counter's rate against the performance counter, over 50 ms: the
    // result is good to a fraction of a per cent.
    static double MeasureStampsPerSecond() {
        LARGE_INTEGER frequency, start, now;
        ::QueryPerformanceFrequency(&frequency);
        ::QueryPerformanceCounter(&start);
        const unsigned long long firstStamp = __rdtsc();
        const long long span = frequency.QuadPart / 20;
        do {
            ::QueryPerformanceCounter(&now);
        } while (now.QuadPart - start.QuadPart < span);
        const double seconds = static_cast<double>(now.QuadPart - start.QuadPart) /
                               static_cast<double>(frequency.QuadPart);
        return static_cast<double>(__rdtsc() - firstStamp) / seconds;
    }

    EnginePollHandler& inner_;
    const double stampsPerSecond_;
    unsigned long long ticks_ = 0;
    unsigned long long slowTicks_ = 0;
};

// A shown top-level window in place of the application's main dialog.
struct StandInMainWindow {
    StandInMainWindow()
        : window(::CreateWindowExA(0, "STATIC", "ORV PDF Creator", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   40, 40, 480, 360, nullptr, nullptr, nullptr, nullptr)) {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&message);
    }
    ~StandInMainWindow() {
        if (window.m_hWnd) ::DestroyWindow(window.m_hWnd);
    }
    StandInMainWindow(const StandInMainWindow&) = delete;
    StandInMainWindow& operator=(const StandInMainWindow&) = delete;

    fw::CWnd window;
};

// The driver finds the application's dialog by this title.
constexpr wchar_t kBareDialogTitle[] = L"Freeware ORV PDF Creator 4.0";
constexpr wchar_t kBareButton[] = L"Exit";

INT_PTR CALLBACK BareDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, 0);
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Appends a wide string with its terminator to a dialog template.
void AppendText(std::vector<WORD>& words, const wchar_t* text) {
    for (; *text; ++text) words.push_back(static_cast<WORD>(*text));
    words.push_back(0);
}

int ShowBareDialog() {
    // An in-memory template: the dialog (no menu, standard class, title),
    // then its one item, which starts on a DWORD boundary.
    std::vector<WORD> words;
    DLGTEMPLATE dialog = {};
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE;
    dialog.cdit = 1;
    dialog.cx = 200;
    dialog.cy = 80;
    const WORD* raw = reinterpret_cast<const WORD*>(&dialog);
    words.assign(raw, raw + sizeof(dialog) / sizeof(WORD));
    words.push_back(0);
    words.push_back(0);
    AppendText(words, kBareDialogTitle);
    if (words.size() % 2) words.push_back(0);
    DLGITEMTEMPLATE item = {};
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    item.x = 75;
    item.y = 50;
    item.cx = 50;
    item.cy = 14;
    item.id = IDCANCEL;
    raw = reinterpret_cast<const WORD*>(&item);
    words.insert(words.end(), raw, raw + sizeof(item) / sizeof(WORD));
    words.push_back(0xFFFF);
    words.push_back(0x0080);  // the button class
    AppendText(words, kBareButton);
    words.push_back(0);  // no creation data
    const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr),
                                                     reinterpret_cast<LPCDLGTEMPLATEW>(words.data()),
                                                     nullptr, BareDialogProc, 0);
    return result == 0 ? 0 : 1;
}

std::string ExecutableFolder() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH - 1);
    return fw::FolderOf(path);
}

}  // namespace

int main(int argc, char** argv) {
    Stopwatch clock;
    if (argc == 2 && std::strcmp(argv[1], "--noop") == 0) {
        Line("main_s", clock.Total());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--dialog") == 0) return ShowBareDialog();
    const bool withProgress = argc == 3 && std::strcmp(argv[1], "--progress") == 0;
    if (argc != 2 && !withProgress) {
        std::fprintf(stderr, "usage: bench_convert [--progress] OUTPUT.pdf < job.ps | "
                             "bench_convert --noop | bench_convert --dialog\n");
        return 2;
    }
    const std::string outputPath = argv[argc - 1];

    // What the dialog does at start-up.
    CaptureJobInput();
    CSingleton::GetInstance().SetFolder(ExecutableFolder());

    std::unique_ptr<StandInMainWindow> mainWindow;
    if (withProgress) mainWindow = std::make_unique<StandInMainWindow>();

    PhaseTimer timer(clock);
    EngineOutcome outcome;
    CConversionProgress progress(mainWindow ? &mainWindow->window : nullptr);
    TimedPoll timedProgress(progress);
    if (!ConvertJobAndReplace(outputPath, outcome, &timer, withProgress ? &timedProgress : nullptr)) {
        std::fprintf(stderr, "bench_convert: cannot make the spool file\n");
        return 1;
    }
    const double total = clock.Total();
    const PROCESS_MEMORY_COUNTERS all = MemoryCounters();
    const int status = outcome.status;
    const std::string& errorText = outcome.errorText;
    std::vector<char*> arguments(static_cast<size_t>(GetCommandLineBuilder().GetCount()));
    GetCommandLineBuilder().CopyArguments(arguments.data());
    const double setup = timer.Seconds(ConversionPhase::ArgumentsStarted);
    const double spool = timer.Seconds(ConversionPhase::Spooled);
    const double scan = timer.Seconds(ConversionPhase::HeaderScanned);
    const double rewrite = timer.Seconds(ConversionPhase::HeaderRewritten);
    const double args = timer.Seconds(ConversionPhase::ArgumentsComplete);
    const double engine = timer.Seconds(ConversionPhase::EngineFinished);
    const double engineCpu = timer.engineCpu;
    const PROCESS_MEMORY_COUNTERS& front = timer.front;
    const unsigned long long spooledBytes = outcome.spooledBytes;

    for (const char* argument : arguments) std::printf("argument=%s\n", argument);
    // The document-information mark went to the engine in a temporary file
    // that the run deleted; native gs is given the same bytes in a file of
    // its own (hex: the text has line ends and any bytes).
    std::printf("docinfo_mark_hex=");
    for (unsigned char c : BuildDocInfoPdfmark() + "\n") std::printf("%02x", c);
    std::printf("\n");
    Line("spooled_bytes", spooledBytes);
    Line("progress_window", static_cast<unsigned long long>(progress.WindowShown() ? 1 : 0));
    Line("progress_polls", timedProgress.polls);
    Line("progress_callback_s", timedProgress.Seconds());
    Line("progress_slow_polls", timedProgress.slowPolls);
    Line("progress_slow_s", timedProgress.SlowSeconds());
    Line("engine_status", static_cast<unsigned long long>(status));
    Line("setup_s", setup);
    Line("spool_s", spool);
    Line("scan_s", scan);
    Line("rewrite_s", rewrite);
    Line("args_s", args);
    Line("engine_s", engine);
    Line("main_s", total);
    Line("engine_cpu_s", engineCpu);
    Line("peak_ws_front_bytes", static_cast<unsigned long long>(front.PeakWorkingSetSize));
    Line("peak_ws_bytes", static_cast<unsigned long long>(all.PeakWorkingSetSize));
    Line("peak_commit_bytes", static_cast<unsigned long long>(all.PeakPagefileUsage));
    std::fflush(stdout);
    if (status != 0) {
        std::fprintf(stderr, "bench_convert: engine status %d\n%s\n", status, errorText.c_str());
        return 1;
    }
    return 0;
}
