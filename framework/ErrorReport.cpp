#include "framework/ErrorReport.h"

#include "framework/File.h"

#include <exception>
#include <new>

namespace fw {

namespace {

constexpr int kReportUnits = 512;

// Converts UTF-8 into the fixed buffer without taking memory. A UTF-8
// character never becomes more UTF-16 units than it has bytes, so at most
// kReportUnits - 1 bytes are taken, cut back to the start of a character;
// a longer description loses its end.
void CopyReport(const char* utf8, wchar_t (&text)[kReportUnits]) {
    int bytes = 0;
    while (bytes < kReportUnits - 1 && utf8[bytes] != '\0') ++bytes;
    if (utf8[bytes] != '\0') {
        while (bytes > 0 && (static_cast<unsigned char>(utf8[bytes]) & 0xC0) == 0x80) --bytes;
    }
    const int units = bytes > 0 ? ::MultiByteToWideChar(CP_UTF8, 0, utf8, bytes, text,
                                                         kReportUnits - 1)
                                : 0;
    text[units > 0 ? units : 0] = L'\0';
}

}  // namespace

void ReportCurrentException(HWND owner) noexcept {
    // A fixed buffer, so that reporting cannot itself fail for lack of memory.
    wchar_t text[kReportUnits] = L"An unexpected error occurred.";
    try {
        throw;
    } catch (const CFileException& e) {
        CopyReport(e.what(), text);
    } catch (const std::bad_alloc&) {
        CopyReport("Out of memory.", text);
    } catch (const std::exception& e) {
        CopyReport(e.what(), text);
    } catch (...) {
    }
    ::MessageBoxW(owner, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace fw
