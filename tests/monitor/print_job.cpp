// A Windows program printing as any program does (StartDoc, pages,
// EndDoc) to a printer named on the command line:
//   print_job.exe PRINTER DOCUMENT-NAME [OUTPUT-FILE]
//   print_job.exe PRINTER DOCUMENT-NAME --jobs N --threads T
// Page 1: text in two fonts, accented text, a filled shape; page 2: a
// bitmap and a line of text. OUTPUT-FILE prints into that file instead of
// the printer's port. Prints "enddoc-ms <how long EndDoc took>" and
// "enddoc-returned <system time as FILETIME when it returned>" (to compare
// with another program's clock), and ends with 0, or with 1 and the
// failing call. With --jobs, N jobs named "DOCUMENT-NAME <k>" (k from 1)
// are printed from T threads at once, job k with (k mod 3) + 1 pages (the
// first two as above, a third with a line of text), and each failure is a
// line "job <k>: <call> failed (error <n>)".
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

void Text(HDC dc, int x, int y, const wchar_t* face, int height, const wchar_t* text) {
    HFONT font = ::CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH, face);
    HGDIOBJ old = ::SelectObject(dc, font);
    ::TextOutW(dc, x, y, text, lstrlenW(text));
    ::SelectObject(dc, old);
    ::DeleteObject(font);
}

struct Printed {
    const char* failedCall = nullptr;
    DWORD error = 0;
    long long enddocMs = 0;
    FILETIME returned = {};
};

Printed Failed(const char* call) {
    Printed printed;
    printed.failedCall = call;
    printed.error = ::GetLastError();
    return printed;
}

Printed PrintDocument(const wchar_t* printer, const wchar_t* name, const wchar_t* output, int pages) {
    // Wine's printer driver, asked for DCs from several threads at once,
    // now and then refuses one with a sharing violation (once in five runs
    // of thirty jobs here), before any job exists: tried again, as a
    // program would, it cannot double a job.
    HDC dc = nullptr;
    for (int attempt = 0; !dc && attempt < 20; ++attempt) {
        dc = ::CreateDCW(nullptr, printer, nullptr, nullptr);
        if (!dc && ::GetLastError() != ERROR_SHARING_VIOLATION) break;
        if (!dc) ::Sleep(100);
    }
    if (!dc) return Failed("CreateDC");
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    DOCINFOW doc = {};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = name;
    doc.lpszOutput = output;
    if (::StartDocW(dc, &doc) <= 0) {
        Printed failed = Failed("StartDoc");
        ::DeleteDC(dc);
        return failed;
    }

    if (::StartPage(dc) <= 0) return Failed("StartPage");
    // Two families every Debian machine with Wine has; Wine maps the usual
    // Windows names (Arial, Courier New) to one font where no such font is
    // installed.
    Text(dc, dpi, dpi, L"DejaVu Serif", dpi / 4, L"Printed page one in a serif font");
    Text(dc, dpi, dpi * 3 / 2, L"DejaVu Sans Mono", dpi / 4, L"Second font monospaced");
    Text(dc, dpi, dpi * 2, L"DejaVu Serif", dpi / 4, L"Cr\u00e8me br\u00fbl\u00e9e \u00e0 la fa\u00e7ade");
    HBRUSH brush = ::CreateSolidBrush(RGB(200, 30, 30));
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Ellipse(dc, dpi, dpi * 3, dpi * 3, dpi * 4);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(brush);
    if (::EndPage(dc) <= 0) return Failed("EndPage");

    if (pages >= 2) {
        if (::StartPage(dc) <= 0) return Failed("StartPage");
        const int side = 64;
        std::vector<DWORD> pixels(side * side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) pixels[y * side + x] = ((x / 8 + y / 8) % 2) ? 0x00208020 : 0x00F0F0F0;
        }
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = side;
        info.bmiHeader.biHeight = side;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        ::StretchDIBits(dc, dpi, dpi, dpi * 2, dpi * 2, 0, 0, side, side, pixels.data(), &info,
                        DIB_RGB_COLORS, SRCCOPY);
        Text(dc, dpi, dpi * 7 / 2, L"DejaVu Serif", dpi / 4, L"Page two with a bitmap");
        if (::EndPage(dc) <= 0) return Failed("EndPage");
    }
    for (int page = 3; page <= pages; ++page) {
        if (::StartPage(dc) <= 0) return Failed("StartPage");
        Text(dc, dpi, dpi, L"DejaVu Serif", dpi / 4, L"A further page");
        if (::EndPage(dc) <= 0) return Failed("EndPage");
    }

    LARGE_INTEGER frequency, before, after;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&before);
    if (::EndDoc(dc) <= 0) return Failed("EndDoc");
    ::QueryPerformanceCounter(&after);
    Printed printed;
    ::GetSystemTimeAsFileTime(&printed.returned);
    ::DeleteDC(dc);
    printed.enddocMs = (after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart;
    return printed;
}

// N jobs from T threads at once; 0 when every one was printed.
int PrintMany(const wchar_t* printer, const std::wstring& name, int jobs, int threads) {
    std::atomic<int> next{1};
    std::atomic<int> failures{0};
    std::mutex output;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int k = next++; k <= jobs; k = next++) {
                const std::wstring document = name + L" " + std::to_wstring(k);
                const Printed printed = PrintDocument(printer, document.c_str(), nullptr, k % 3 + 1);
                if (printed.failedCall) {
                    ++failures;
                    std::lock_guard<std::mutex> guard(output);
                    std::printf("job %d: %s failed (error %lu)\n", k, printed.failedCall, printed.error);
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    std::printf("printed %d of %d jobs from %d threads\n", jobs - failures.load(), jobs, threads);
    return failures.load() == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("usage: print_job PRINTER DOCUMENT-NAME [OUTPUT-FILE | --jobs N --threads T]\n");
        return 2;
    }
    if (argc == 7 && std::wcscmp(argv[3], L"--jobs") == 0 && std::wcscmp(argv[5], L"--threads") == 0) {
        return PrintMany(argv[1], argv[2], _wtoi(argv[4]), _wtoi(argv[6]));
    }
    const Printed printed = PrintDocument(argv[1], argv[2], argc > 3 ? argv[3] : nullptr, 2);
    if (printed.failedCall) {
        std::printf("%s failed (error %lu)\n", printed.failedCall, printed.error);
        return 1;
    }
    std::printf("enddoc-ms %lld\n", printed.enddocMs);
    std::printf("enddoc-returned %llu\n",
                (static_cast<unsigned long long>(printed.returned.dwHighDateTime) << 32) |
                    printed.returned.dwLowDateTime);
    return 0;
}
