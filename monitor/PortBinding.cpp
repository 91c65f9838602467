/*
 * Parses and classifies print-monitor port names made of a fixed stem, an optional number and a
 * colon, picks free numbered ports, checks printer and profile names, and resolves a port to its
 * bound profile. PortNumber is the shared parser behind every port check: 0 means the main port
 * and 2 up to kMaxBoundPort a bound port. The name checks return an empty string when a name
 * passes, else a message for the user. BindingOfPort reads the port's profile through the caller's
 * reader and keeps it only if BoundProfileProblem finds nothing wrong.
 */
#include "monitor/PortBinding.h"

#include "monitor/MonitorKeys.h"
#include "settings/ProfileStore.h"

#include "framework/Text.h"

namespace orvmon {

namespace {

constexpr wchar_t kPortStem[] = L"ORVPDF";
// Must equal the character count of kPortStem.
constexpr size_t kStemLength = 6;

wchar_t UpperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The number of a bound port, 0 for the main port, -1 for a name not ours.
long PortNumber(const std::wstring& port) {
    // The stem matches in any ASCII case and the colon is required: "orvpdf3:" gives digits "3"
    // and returns 3, while "ORVPDF:" leaves no digits and returns 0.
    if (port.size() < kStemLength + 1 || port.back() != L':') return -1;
    for (size_t i = 0; i < kStemLength; ++i) {
        if (UpperAscii(port[i]) != kPortStem[i]) return -1;
    }
    const std::wstring digits = port.substr(kStemLength, port.size() - kStemLength - 1);
    if (digits.empty()) return 0;
    // At most four digits, so the number below never overflows.
    if (digits.size() > 4 || digits[0] == L'0') return -1;
    long number = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return -1;
        number = number * 10 + (c - L'0');
    }
    // Number 1 falls outside the range, so bound ports start at 2.
    return number >= 2 && number <= static_cast<long>(kMaxBoundPort) ? number : -1;
}

bool SameIgnoringAsciiCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    return true;
}

}  // namespace

bool IsOurPort(const std::wstring& port) { return PortNumber(port) >= 0; }

bool IsBoundPort(const std::wstring& port) { return PortNumber(port) >= 2; }

std::wstring FreeBoundPort(const std::vector<std::wstring>& taken) {
    // Indexed by port number, so slots 0 and 1 stay unused.
    std::vector<bool> used(kMaxBoundPort + 1, false);
    for (const std::wstring& port : taken) {
        const long number = PortNumber(port);
        if (number >= 2) used[static_cast<size_t>(number)] = true;
    }
    for (unsigned number = 2; number <= kMaxBoundPort; ++number) {
        // Returns the lowest free number: with ORVPDF2: and ORVPDF4: taken, this gives "ORVPDF3:".
        // If all are taken, the result is empty.
        if (!used[number]) return kPortStem + std::to_wstring(number) + L":";
    }
    return {};
}

std::string BoundProfileProblem(const std::wstring& profile) {
    const std::string utf8 = fw::Narrow(profile);
    // Narrow turns a lone surrogate into U+FFFD, which would pass the rules
    // below as a name other than the one stored.
    if (fw::Widen(utf8) != profile) return "The name is not readable text.";
    if (IsDefaultProfile(utf8)) {
        return "\"Default\" is the main printer's: a printer is bound to another profile.";
    }
    return ProfileNameProblem(utf8);
}

std::string PrinterNameProblem(const std::wstring& printer) {
    if (printer.empty()) return "A printer needs a name.";
    if (printer.size() > kMaxPrinterNameCharacters) {
        return "A printer name has at most " + std::to_string(kMaxPrinterNameCharacters) + " characters.";
    }
    for (wchar_t c : printer) {
        if (c < 0x20 || c == 0x7F || c == L',' || c == L'!' || c == L'\\' || c == L'"') {
            return "A printer name cannot hold any of , ! \\ \" or control characters.";
        }
    }
    if (printer.front() == L' ' || printer.back() == L' ') return "A printer name cannot start or end with a blank.";
    // The main printer's name is refused in any ASCII case.
    if (SameIgnoringAsciiCase(printer, kPrinterName)) {
        return "\"" + fw::Narrow(printer) + "\" is the main printer, which keeps the default profile.";
    }
    return {};
}

PortBinding BindingOfPort(const std::wstring& port, const PortValueReader& read) {
    PortBinding binding;
    const long number = PortNumber(port);
    // The main port returns the binding as default-constructed, with no profile read.
    if (number == 0) return binding;
    binding.kind = PortBinding::Kind::Refused;
    if (number < 0) {
        binding.why = "the port is not one of ours";
        return binding;
    }
    std::wstring profile;
    // The reader fills profile and returns false when the port holds no value.
    if (!read(port, kPortProfileValue, profile)) {
        binding.why = "the port names no profile";
        return binding;
    }
    const std::string problem = BoundProfileProblem(profile);
    if (!problem.empty()) {
        binding.why = "the port's profile is refused: " + problem;
        return binding;
    }
    binding.kind = PortBinding::Kind::Profile;
    binding.profile = profile;
    return binding;
}

}  // namespace orvmon
