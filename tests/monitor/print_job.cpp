// A Windows program printing as any program does (StartDoc, two pages,
// EndDoc) to a printer named on the command line:
//   print_job.exe PRINTER DOCUMENT-NAME [OUTPUT-FILE]
// Page 1: text in two fonts, accented text, a filled shape; page 2: a
// bitmap and a line of text. OUTPUT-FILE prints into that file instead of
// the printer's port. Prints "enddoc-ms <how long EndDoc took>" and
// "enddoc-returned <system time as FILETIME when it returned>" (to compare
// with another program's clock), and ends with 0, or with 1 and the
// failing call.
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

int Fail(const char* call) {
    std::printf("%s failed (error %lu)\n", call, ::GetLastError());
    return 1;
}

void Text(HDC dc, int x, int y, const wchar_t* face, int height, const wchar_t* text) {
    HFONT font = ::CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH, face);
    HGDIOBJ old = ::SelectObject(dc, font);
    ::TextOutW(dc, x, y, text, lstrlenW(text));
    ::SelectObject(dc, old);
    ::DeleteObject(font);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("usage: print_job PRINTER DOCUMENT-NAME [OUTPUT-FILE]\n");
        return 2;
    }
    HDC dc = ::CreateDCW(nullptr, argv[1], nullptr, nullptr);
    if (!dc) return Fail("CreateDC");
    const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    DOCINFOW doc = {};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = argv[2];
    doc.lpszOutput = argc > 3 ? argv[3] : nullptr;
    if (::StartDocW(dc, &doc) <= 0) return Fail("StartDoc");

    if (::StartPage(dc) <= 0) return Fail("StartPage");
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
    if (::EndPage(dc) <= 0) return Fail("EndPage");

    if (::StartPage(dc) <= 0) return Fail("StartPage");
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
    if (::EndPage(dc) <= 0) return Fail("EndPage");

    LARGE_INTEGER frequency, before, after;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&before);
    if (::EndDoc(dc) <= 0) return Fail("EndDoc");
    ::QueryPerformanceCounter(&after);
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ::DeleteDC(dc);
    std::printf("enddoc-ms %lld\n", (after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart);
    std::printf("enddoc-returned %llu\n",
                (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
    return 0;
}
