// Replacing a file a running process may hold: the port monitor's DLL,
// which the spooler keeps loaded while it runs, when an installation goes
// over an earlier one.
#pragma once

#include <windows.h>

#include <string>

namespace orvsetup {

// Copies `source` over `target`. Where `target` cannot be written because
// it is in use (a loaded DLL cannot be overwritten, but it can be renamed),
// it is first moved aside to "<target>.<n>.old" in the same folder, the
// copy made, and the moved file deleted at once or, while still in use, at
// the next start of Windows; what is running keeps the old code and the
// next load gets the new. ERROR_SUCCESS, or the error; `movedAside` gets
// the name it was moved to (empty when it was not).
DWORD ReplaceFileInUse(const std::wstring& source, const std::wstring& target, std::wstring& movedAside);

}  // namespace orvsetup
