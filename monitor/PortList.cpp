/*
 * Answers EnumPorts in two passes over the same port list. The first pass sums every entry and
 * string into `bytes` and reports it as `needed`. The second runs only when the buffer is that
 * large: it fills the entries at the front and packs their strings behind them, in order.
 */
#include "monitor/PortList.h"

#include "monitor/MonitorKeys.h"

#include <winspool.h>

#include <cstring>
#include <limits>

namespace orvmon {

namespace {

constexpr wchar_t kDescription[] = L"ORV PDF Creator port";

// Bytes of a string with its null: "ORVPDF2:" is 9 units, 18 bytes.
size_t TextBytes(const wchar_t* text) { return (std::wcslen(text) + 1) * sizeof(wchar_t); }

}  // namespace

DWORD LayOutPorts(const std::vector<std::wstring>& ports, DWORD level, BYTE* buffer, DWORD size,
                  DWORD& needed, DWORD& returned) {
    needed = 0;
    returned = 0;
    if (level != 1 && level != 2) return ERROR_INVALID_LEVEL;
    const size_t entry = level == 1 ? sizeof(PORT_INFO_1W) : sizeof(PORT_INFO_2W);
    size_t bytes = 0;
    for (const std::wstring& port : ports) {
        // For example, level 1 with "ORVPDF:" and "ORVPDF2:" needs two PORT_INFO_1W entries plus
        // 16 and 18 bytes of text.
        bytes += entry + TextBytes(port.c_str());
        if (level == 2) bytes += TextBytes(kMonitorName) + TextBytes(kDescription);
    }
    // A list the spooler's DWORD cannot count is none it could take.
    if (bytes > std::numeric_limits<DWORD>::max()) return ERROR_NOT_ENOUGH_MEMORY;
    needed = static_cast<DWORD>(bytes);
    // `needed` is set before this test, so a caller given ERROR_INSUFFICIENT_BUFFER can retry with
    // that size.
    if (!buffer || size < bytes) return ERROR_INSUFFICIENT_BUFFER;

    // The strings go behind all entries, inside the `bytes` checked above.
    auto* text = reinterpret_cast<wchar_t*>(buffer + entry * ports.size());
    // Copies one string with its null to `text`, moves `text` past it and returns where the copy
    // went.
    auto place = [&text](const wchar_t* source) {
        wchar_t* at = text;
        const size_t length = std::wcslen(source) + 1;
        std::memcpy(at, source, length * sizeof(wchar_t));
        text += length;
        return at;
    };
    for (size_t i = 0; i < ports.size(); ++i) {
        if (level == 1) {
            reinterpret_cast<PORT_INFO_1W*>(buffer)[i].pName = place(ports[i].c_str());
        } else {
            PORT_INFO_2W& info = reinterpret_cast<PORT_INFO_2W*>(buffer)[i];
            info.pPortName = place(ports[i].c_str());
            info.pMonitorName = place(kMonitorName);
            info.pDescription = place(kDescription);
            info.fPortType = PORT_TYPE_WRITE;
            info.Reserved = 0;
        }
    }
    returned = static_cast<DWORD>(ports.size());
    return ERROR_SUCCESS;
}

}  // namespace orvmon
