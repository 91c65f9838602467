/*
 * Hosts a tab strip in a popup window whose window procedure stores every WM_NOTIFY from the strip
 * as a Notice, and answers TabLabelEditEnd with labelEditEndReply. The mouse helpers place the
 * pointer and then send the strip its button and move messages directly, so the order of a test's
 * calls is the order in which the strip sees them. Pump runs the thread's messages so that timers
 * fire. GdiHandleCeiling, CaptureWindow and SavePng serve the drawing tests; SavePng writes a PNG
 * made of stored, uncompressed deflate blocks.
 */
#include "TabHost.h"

#include "framework/GdiScope.h"

#include <algorithm>
#include <fstream>

namespace {

const char kHostClass[] = "OrvTabTestHost";

}  // namespace

TabHost::TabHost(DWORD tabStyle, int stripWidth, int stripHeight) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &TabHost::WindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kHostClass;
    ::RegisterClassA(&wc);  // fails harmlessly when already registered
    // Created visible at 20,20, with 20 pixels of margin round the strip on each side.
    m_window = ::CreateWindowExA(0, kHostClass, "Tab strip test", WS_POPUP | WS_VISIBLE, 20, 20,
                                 stripWidth + 40, stripHeight + 40, nullptr, nullptr,
                                 ::GetModuleHandleA(nullptr), this);
    ::SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    RECT rect{20, 20, 20 + stripWidth, 20 + stripHeight};
    // The strip sits 20 pixels in from the host's corner, at the size given; its WM_NOTIFY
    // messages come to this host.
    m_strip.Create(WS_CHILD | WS_VISIBLE | tabStyle, rect, m_window, 1007);
    ::UpdateWindow(m_window);
}

TabHost::~TabHost() {
    ::SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
}

LRESULT CALLBACK TabHost::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<TabHost*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message == WM_NOTIFY && host) {
        // Every WM_NOTIFY is read as a TabNotifyRecord, since the strip is this window's only
        // child.
        const auto* record = reinterpret_cast<const TabNotifyRecord*>(lParam);
        const int code = static_cast<int>(record->hdr.code);
        host->notices.push_back(
            Notice{code, record->item, record->text, record->point, record->selected, record->highlighted});
        // Only TabLabelEditEnd gets the configurable answer; every other code gets 0.
        return code == TabLabelEditEnd ? host->labelEditEndReply : 0;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

std::vector<std::pair<int, int>> TabHost::TakeSequence() {
    std::vector<std::pair<int, int>> sequence;
    for (const Notice& n : notices) sequence.emplace_back(n.code, n.item);
    // Clearing makes each call return only what arrived after the call before it.
    notices.clear();
    return sequence;
}

// The pointer is put where the message says, so that what the system knows
// of the mouse (leave tracking, window under the cursor) matches it.
void TabHost::PointAt(POINT p) {
    POINT screen = p;
    ::ClientToScreen(m_strip.GetSafeHwnd(), &screen);
    ::SetCursorPos(screen.x, screen.y);
}

void TabHost::Press(POINT p, WPARAM keys) {
    PointAt(p);
    ::SendMessageA(m_strip.GetSafeHwnd(), WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

void TabHost::Release(POINT p, WPARAM keys) {
    ::SendMessageA(m_strip.GetSafeHwnd(), WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
}

void TabHost::Click(POINT p, WPARAM keys) {
    Press(p, keys);
    Release(p, keys);
}

// The order the system uses for a double click: down, up, double-click, up.
void TabHost::DoubleClick(POINT p, WPARAM keys) {
    Click(p, keys);
    ::SendMessageA(m_strip.GetSafeHwnd(), WM_LBUTTONDBLCLK, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
    Release(p, keys);
}

void TabHost::Move(POINT p, WPARAM keys) {
    PointAt(p);
    ::SendMessageA(m_strip.GetSafeHwnd(), WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y));
}

POINT TabHost::TabCentre(int i) {
    const RECT& r = m_strip.GetItem(i)->m_textRect;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Pump(DWORD ms) {
    const DWORD start = ::GetTickCount();
    MSG msg;
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps round.
    while (::GetTickCount() - start < ms) {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

int GdiHandleCeiling() {
    std::vector<HBRUSH> probes;
    int highest = 0;
    for (int i = 0; i < 400; ++i) {
        // Every probe stays alive until the loop ends, so each one takes a different slot; the low
        // word of the handle is read as the slot index.
        probes.push_back(::CreateSolidBrush(RGB(1, 2, 3)));
        highest = std::max(highest, static_cast<int>(LOWORD(reinterpret_cast<UINT_PTR>(probes.back()))));
    }
    for (HBRUSH probe : probes) ::DeleteObject(probe);
    return highest;
}

// A COLORREF keeps red in its low byte; this moves red to bits 16 to 23, as in the capture pixels.
// RGB(1, 2, 3), for example, becomes 0x010203.
DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

Capture CaptureWindow(HWND hwnd) {
    Capture capture;
    RECT client;
    ::GetClientRect(hwnd, &client);
    capture.width = client.right;
    capture.height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = capture.width;
    info.bmiHeader.biHeight = -capture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    fw::WindowDC windowDC(hwnd);
    fw::Bitmap dib(::CreateDIBSection(windowDC.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    fw::MemoryDC memory(::CreateCompatibleDC(windowDC.Get()));
    {
        // The DIB is selected only for the copy, and GdiFlush makes sure the copy has finished
        // before the bits are read.
        fw::Selection selected(memory.Get(), dib.Get());
        ::BitBlt(memory.Get(), 0, 0, capture.width, capture.height, windowDC.Get(), 0, 0, SRCCOPY);
        ::GdiFlush();
    }
    const DWORD* p = static_cast<const DWORD*>(bits);
    capture.pixels.assign(p, p + capture.width * capture.height);
    // In a 32-bit BI_RGB DIB each pixel reads as 0xXXRRGGBB; the mask clears the unused top byte.
    for (DWORD& px : capture.pixels) px &= 0xFFFFFF;
    return capture;
}

namespace {

// The CRC-32 that PNG chunks use, in its reflected form, computed bit by bit over the bytes from
// `from` to the end.
DWORD Crc32(const std::string& bytes, size_t from) {
    DWORD crc = 0xFFFFFFFF;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<BYTE>(bytes[i]);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only in that case.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Big-endian, as PNG stores every integer.
void PutBig(std::string& out, DWORD value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts only the data; the CRC covers the type and the data, from the type's offset
// onward.
void Chunk(std::string& png, const char* type, const std::string& data) {
    PutBig(png, static_cast<DWORD>(data.size()));
    const size_t start = png.size();
    png += type;
    png += data;
    PutBig(png, Crc32(png, start));
}

}  // namespace

bool SavePng(const Capture& capture, const std::string& path) {
    std::string raw;
    for (int y = 0; y < capture.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < capture.width; ++x) {
            const DWORD px = capture.At(x, y);
            raw.push_back(static_cast<char>((px >> 16) & 0xFF));
            raw.push_back(static_cast<char>((px >> 8) & 0xFF));
            raw.push_back(static_cast<char>(px & 0xFF));
        }
    }
    // A zlib stream: two header bytes, then stored deflate blocks, then the Adler-32 of the raw
    // bytes.
    std::string zlib = "\x78\x01";
    DWORD a = 1, b = 0;
    for (char c : raw) {
        // Adler-32: both running sums are kept modulo 65521.
        a = (a + static_cast<BYTE>(c)) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes, so 70000 raw bytes give one block of 65535 and a
    // final block of 4465; the pos == 0 case still writes one empty final block when raw is empty.
    for (size_t pos = 0; pos < raw.size() || pos == 0; pos += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + length >= raw.size();
        // The first byte marks the final block; the length follows little-endian, then its one's
        // complement.
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<char>(length & 0xFF));
        zlib.push_back(static_cast<char>(length >> 8));
        zlib.push_back(static_cast<char>(~length & 0xFF));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xFF));
        zlib.append(raw, pos, length);
        if (last) break;
    }
    // The checksum is written big-endian, with b's sum in the high half.
    PutBig(zlib, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBig(header, static_cast<DWORD>(capture.width));
    PutBig(header, static_cast<DWORD>(capture.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", zlib);
    Chunk(png, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // True when the stream is still good after the write.
    return static_cast<bool>(out);
}
