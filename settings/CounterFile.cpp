/*
 * Splits the counter file into lines, marks each one as a clean "name=digits" line or a damaged
 * one, and rebuilds the whole text from them. NextProfileCounter and RenamedCounterText share this
 * reading. Both drop a leading UTF-8 mark before splitting and put it back on the result, end
 * every line they write with CRLF, and copy damaged lines unchanged. Neither touches the disk:
 * each returns the bytes to write, or nullopt when nothing should change.
 */
#include "settings/CounterFile.h"

#include "framework/Text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
// Eighteen digits stay below 10^18, well inside uint64, so ParseDigits cannot overflow on any run
// it is given.
constexpr size_t kMaxDigits = 18;

bool HoldsControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes below 0x20 (tab, CR and LF included) and DEL count; bytes of 0x80 and above are
        // parts of UTF-8 characters and pass.
        return byte < 0x20 || byte == 0x7F;
    });
}

bool IsProfileName(const std::string& name) {
    return !name.empty() && fw::IsUtf8(name) && !HoldsControlCharacter(name);
}

std::uint64_t ParseDigits(const std::string& digits) {
    std::uint64_t value = 0;
    // Expects only '0' to '9'; both callers check that first and keep runs to kMaxDigits.
    for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

struct CounterLine {
    std::string text;  // as read, without its line end
    bool clean = false;
    std::string name;
    std::uint64_t number = 0;
};

CounterLine ReadLine(const std::string& text) {
    CounterLine line;
    line.text = text;
    // The last '=' splits the line, so a name may hold '=': "a=b=7" reads as name "a=b", number 7.
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos) return line;
    const std::string digits = text.substr(equals + 1);
    line.name = text.substr(0, equals);
    // "a=007" is clean with number 7, while "a=", "=5" and "a=1x" are damaged.
    line.clean = IsProfileName(line.name) && !digits.empty() && digits.size() <= kMaxDigits &&
                 digits.find_first_not_of("0123456789") == std::string::npos;
    if (line.clean) line.number = ParseDigits(digits);
    return line;
}

// The largest number a damaged line may still show: its longest-valued run
// of at most kMaxDigits digits (a longer run was never written by us).
std::uint64_t LargestNumberIn(const std::string& text) {
    std::uint64_t largest = 0;
    size_t at = 0;
    // In "x=12ab345" the runs are 12 and 345, giving 345; a run of 19 or more digits is skipped
    // whole, not cut.
    while ((at = text.find_first_of("0123456789", at)) != std::string::npos) {
        size_t end = text.find_first_not_of("0123456789", at);
        if (end == std::string::npos) end = text.size();
        if (end - at <= kMaxDigits) largest = std::max(largest, ParseDigits(text.substr(at, end - at)));
        at = end;
    }
    return largest;
}

bool IsBlankLine(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The lines of the file without its byte-order mark; blank lines go.
std::vector<CounterLine> ReadLines(const std::string& body) {
    std::vector<CounterLine> lines;
    for (size_t at = 0; at < body.size();) {
        size_t end = body.find('\n', at);
        if (end == std::string::npos) end = body.size();
        std::string text = body.substr(at, end - at);
        // Dropping one CR makes CRLF and LF files read alike; a final piece without a newline
        // still counts as a line.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (!IsBlankLine(text)) lines.push_back(ReadLine(text));
        // When end is body.size(), at moves past the end and the loop stops.
        at = end + 1;
    }
    return lines;
}

}  // namespace

std::optional<CounterStep> NextProfileCounter(const std::string& fileBytes, const std::string& profile) {
    if (!IsProfileName(profile)) return std::nullopt;
    // A file shorter than three bytes, an empty one included, cannot match the mark and counts as
    // unmarked.
    const bool marked = fileBytes.compare(0, 3, kUtf8Mark) == 0;
    const std::vector<CounterLine> lines = ReadLines(marked ? fileBytes.substr(3) : fileBytes);

    std::optional<std::uint64_t> own;
    std::uint64_t damagedLargest = 0;
    for (const CounterLine& line : lines) {
        if (line.clean && line.name == profile) {
            // Of several clean lines for the profile the largest counts: "p=5" and "p=9" give 9.
            own = std::max(own.value_or(0), line.number);
        } else if (!line.clean) {
            damagedLargest = std::max(damagedLargest, LargestNumberIn(line.text));
        }
    }
    // Damaged lines matter only without a clean own line: with neither, last is 0 and 1 is handed
    // out; with no "p" line and a damaged "junk 40", the next is 41.
    const std::uint64_t last = own ? *own : damagedLargest;
    // Past this point the next number would need 19 digits, which ReadLine would later treat as
    // damaged.
    if (last >= kMaxProfileCounter) return std::nullopt;

    CounterStep step;
    step.number = last + 1;
    const std::string ownLine = profile + "=" + std::to_string(step.number);
    step.fileBytes = marked ? kUtf8Mark : "";
    bool written = false;
    for (const CounterLine& line : lines) {
        const bool isOwn = line.clean && line.name == profile;
        // The first own line takes the new number in place and later duplicates are dropped; with
        // none, the new line is appended after the loop.
        if (isOwn && written) continue;
        step.fileBytes += (isOwn ? ownLine : line.text) + "\r\n";
        written = written || isOwn;
    }
    if (!written) step.fileBytes += ownLine + "\r\n";
    return step;
}

std::optional<std::string> RenamedCounterText(const std::string& fileBytes, const std::string& from,
                                              const std::string& to) {
    if (!IsProfileName(from) || !IsProfileName(to)) return std::nullopt;
    const bool marked = fileBytes.compare(0, 3, kUtf8Mark) == 0;
    const std::vector<CounterLine> lines = ReadLines(marked ? fileBytes.substr(3) : fileBytes);
    std::optional<std::uint64_t> moved;
    std::uint64_t largest = 0;
    for (const CounterLine& line : lines) {
        // Only clean lines of the two names count, and largest covers both: "a=7" renamed onto
        // "b=9" gives b=9, and onto "b=3" gives b=7.
        if (!line.clean || (line.name != from && line.name != to)) continue;
        if (line.name == from) moved = std::max(moved.value_or(0), line.number);
        largest = std::max(largest, line.number);
    }
    // Without a clean line for `from` nothing is written, even when `to` has one.
    if (!moved) return std::nullopt;
    std::string text = marked ? kUtf8Mark : "";
    for (const CounterLine& line : lines) {
        if (line.clean && (line.name == from || line.name == to)) continue;
        text += line.text + "\r\n";
    }
    // The merged line goes last, after every other line in its original order.
    return text + to + "=" + std::to_string(largest) + "\r\n";
}
