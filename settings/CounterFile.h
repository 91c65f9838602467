// The text of the file that keeps every profile's <Counter>: one line a
// profile, "name=last number", in UTF-8 (a UTF-8 byte-order mark, as an
// editor may save it, is accepted and kept). Plain logic; ProfileCounter.h
// reads and writes the file under an exclusive open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The largest number a counter hands out: 18 digits, so that the next
// number can always be written and read back.
inline constexpr std::uint64_t kMaxProfileCounter = 999999999999999999ULL;

struct CounterStep {
    std::uint64_t number = 0;  // the number handed out
    std::string fileBytes;     // the file's new text, which records it
};

// The next number of `profile` (UTF-8, compared byte for byte, so letter
// case counts) and the text that records it. The first number is 1.
// A line that is not "name=digits" (at most 18 digits; the name is
// everything before the last '=') is damaged: it is kept in the new text
// as it stands, so a person can still read it, and only its number could be
// lost. Since a damaged line may have been this profile's, a profile
// without a line of its own then starts after the largest number written in
// any damaged line, not at 1; a number is repeated only where no digit of
// it is left. Where the profile has several lines (an edited file) the
// largest number counts and one line stays; blank lines go. nullopt, with nothing to write,
// for a profile name that is empty, not well-formed UTF-8 or holds a
// control character (a line break would split the line; names are typed
// on one line), and when the counter has reached kMaxProfileCounter.
std::optional<CounterStep> NextProfileCounter(const std::string& fileBytes, const std::string& profile);

// The text after profile `from` was renamed `to`: the number of `from`
// goes to `to`'s line (the larger where both have one, so that no number
// comes twice) and `from`'s lines go; every other line stays. nullopt, with
// nothing to write, where `from` has no line or either name is not one a
// line can hold.
std::optional<std::string> RenamedCounterText(const std::string& fileBytes, const std::string& from,
                                              const std::string& to);
