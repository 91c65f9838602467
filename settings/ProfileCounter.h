// Takes a profile's next <Counter> number from the counter file, so that no
// two jobs ever get the same one: not two processes at once (a printer
// queue may start several), not runs on different days.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How long a call waits for another process that has the file open.
inline constexpr unsigned long kCounterWaitMilliseconds = 10000;

// The next number of `profile` (UTF-8, any script; see NextProfileCounter
// for the file's text) from the file at `counterPath` (UTF-8), which is made
// when missing: the first number is 1. The file is opened with no sharing
// at all, so one process at a time reads, increments, writes and flushes it;
// another one waits, trying again every few milliseconds, for up to
// `waitMilliseconds`. nullopt when the file cannot be opened in that time
// (or its folder is missing), cannot be read or written, is larger than a
// counter file grows (1 MiB: something else is there, and it is left as it
// is), or NextProfileCounter gives no number. A number is handed out only
// once the file that records it is written and flushed.
std::optional<std::uint64_t> TakeProfileCounter(const std::string& counterPath, const std::string& profile,
                                                unsigned long waitMilliseconds = kCounterWaitMilliseconds);

// The counter file of the settings folder `settingsFolder`: counter.txt
// beside setting.ini.
std::string CounterFilePath(const std::string& settingsFolder);

// Carries profile `from`'s numbers over to `to` after a rename
// (RenamedCounterText), under the same exclusive open. True when the file
// records the move or there was nothing to move.
bool MoveProfileCounter(const std::string& counterPath, const std::string& from, const std::string& to,
                        unsigned long waitMilliseconds = kCounterWaitMilliseconds);
