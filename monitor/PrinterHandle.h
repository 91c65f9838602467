// A printer handle (OpenPrinterW) that closes itself, for the monitor and
// set-up alike.
#pragma once

#include "framework/Handles.h"

#include <windows.h>
#include <winspool.h>

namespace orvmon {

struct PrinterTraits {
    using Type = HANDLE;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { ::ClosePrinter(h); }
};
using Printer = fw::UniqueHandle<PrinterTraits>;

}  // namespace orvmon
