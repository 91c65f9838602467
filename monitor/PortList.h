// The answer to the spooler's EnumPorts: our ports as PORT_INFO_1W or
// PORT_INFO_2W entries, the entries first and their strings behind them in
// the same buffer, as the spooler expects.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orvmon {

// ERROR_SUCCESS with `returned` entries; ERROR_INVALID_LEVEL for a level
// other than 1 and 2; ERROR_INSUFFICIENT_BUFFER when `buffer` is null or
// smaller than `needed` (nothing is written then). Never writes past `size`.
DWORD LayOutPorts(const std::vector<std::wstring>& ports, DWORD level, BYTE* buffer, DWORD size,
                  DWORD& needed, DWORD& returned);

}  // namespace orvmon
