// Printers bound to a profile. The main printer prints to "ORVPDF:"; each
// bound printer has a port of its own, "ORVPDF2:", "ORVPDF3:", ..., whose
// key under the monitor's Ports key names the printer and the profile
// (kPortPrinterValue, kPortProfileValue). A port, unlike the printer's name,
// reaches the monitor under every spooler (Wine gives StartDocPort no
// printer name), and a printer renamed later keeps its profile.
// Plain logic; the monitor and set-up do the registry side.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orvmon {

// Our ports: "ORVPDF:" and "ORVPDF<n>:" for n from 2 to kMaxBoundPort,
// written without leading zeros; letter case is ignored, as the spooler
// ignores it. Anything else (a comma, a second colon, a longer number) is
// not ours.
inline constexpr unsigned kMaxBoundPort = 9999;
bool IsOurPort(const std::wstring& port);
bool IsBoundPort(const std::wstring& port);  // ours and not "ORVPDF:"

// The bound port with the smallest free number among `taken` (names of any
// letter case); empty when all of them are taken.
std::wstring FreeBoundPort(const std::vector<std::wstring>& taken);

// Why `profile` cannot be put on the application's command line for a
// printer, or empty when it can: the profile name rules of ProfileStore
// (ProfileNameProblem), on a name that survives the way through UTF-8
// unchanged (a lone surrogate does not, and is refused).
std::string BoundProfileProblem(const std::wstring& profile);

// Why `printer` cannot name a printer of ours, or empty: empty, longer than
// kMaxPrinterNameCharacters UTF-16 units (refused, never cut), holding a
// control character or one the spooler keeps for itself (",", "!", "\") or
// a double quote, starting or ending with a blank, or the main printer's
// name in any letter case.
inline constexpr size_t kMaxPrinterNameCharacters = 220;
std::string PrinterNameProblem(const std::wstring& printer);

// What a job's port says about its profile.
struct PortBinding {
    enum class Kind {
        None,     // the main port: no profile named, the application chooses
        Profile,  // `profile` passed the checks
        Refused,  // a bound port whose stored profile is missing or unusable: `why`
    };
    Kind kind = Kind::None;
    std::wstring profile;
    std::string why;
};

// Reads value `name` of port `port`'s key; false where the key or the value
// is missing. The monitor reads the registry; the tests pass a table.
using PortValueReader = std::function<bool(const std::wstring& port, const wchar_t* name, std::wstring& value)>;

// The binding of `port`, read through `read` and checked again: the
// registry is written by set-up, but what the spooler's LocalSystem puts on
// a command line is checked where it is used.
PortBinding BindingOfPort(const std::wstring& port, const PortValueReader& read);

}  // namespace orvmon
