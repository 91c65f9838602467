/*
 * Converts between UTF-8, UTF-16 and the ANSI code page through MultiByteToWideChar and
 * WideCharToMultiByte, and checks, counts and cuts UTF-8 directly. The checks rest on one decoder:
 * SequenceLength reads the lead byte, and WellFormedAt checks the continuation bytes, overlong
 * forms, surrogates and the U+10FFFF limit. CharacterLengthAt lets the counting helpers step over
 * a malformed byte as a one-byte character. Command-line splitting, path splitting at the last
 * backslash and device-name matching build on these.
 */
#include "framework/Text.h"

#include "framework/Handles.h"

#include <windows.h>
#include <shellapi.h>

namespace fw {

namespace {

// Two passes: the first call asks for the length, the second fills the string. Empty input returns
// at once, and a failed length query gives an empty result.
std::wstring ToWide(UINT codePage, const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = static_cast<int>(text.size());
    const int wideLength = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (wideLength <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, &wide[0], wideLength);
    return wide;
}

// Same two-pass scheme as ToWide, in the other direction.
std::string FromWide(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int length = static_cast<int>(wide.size());
    const int size =
        ::WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string text(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), length, &text[0], size, nullptr, nullptr);
    return text;
}

// The length of the UTF-8 sequence led by `lead`, or 0 for a byte that
// cannot lead one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only lead overlong two-byte forms; 0xF5 and
    // above could only lead code points beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The code point of the well-formed sequence at `at` (of `length` bytes).
unsigned long CodePointAt(const std::string& text, size_t at, size_t length) {
    // Keeps the lead byte's data bits, then appends six bits per continuation byte: E2 82 AC gives
    // 0x2, then 0x82, then 0x20AC.
    static const unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    unsigned long code = static_cast<unsigned char>(text[at]) & kLeadMask[length];
    for (size_t i = 1; i < length; ++i) code = (code << 6) | (text[at + i] & 0x3F);
    return code;
}

// Length of the well-formed sequence at `at`, or 0.
size_t WellFormedAt(const std::string& text, size_t at) {
    const size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    // The length is checked against the end before any continuation byte is read.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    }
    const unsigned long code = CodePointAt(text, at, length);
    // The smallest code point each length may carry: E0 80 80 decodes to 0, below 0x800, so it is
    // an overlong form. ED A0 80 decodes to 0xD800 and is refused as a surrogate.
    static const unsigned long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF) return 0;
    if (code >= 0xD800 && code <= 0xDFFF) return 0;
    return length;
}

// Length of the character at `at` for counting: a malformed byte counts
// as one character of its own.
size_t CharacterLengthAt(const std::string& text, size_t at) {
    const size_t length = WellFormedAt(text, at);
    return length == 0 ? 1 : length;
}

}  // namespace

std::wstring Widen(const std::string& utf8) { return ToWide(CP_UTF8, utf8); }

std::string Narrow(const std::wstring& wide) { return FromWide(CP_UTF8, wide); }

std::string Narrow(const wchar_t* wide) { return wide ? Narrow(std::wstring(wide)) : std::string(); }

std::string AnsiToUtf8(const std::string& ansi) { return Narrow(ToWide(CP_ACP, ansi)); }

std::wstring AnsiToWide(const std::string& ansi) { return ToWide(CP_ACP, ansi); }

bool Utf8ToAnsiExact(const std::string& utf8, std::string& ansi) {
    ansi.clear();
    // Malformed input is refused before Widen could quietly turn it into U+FFFD; on every false,
    // ansi stays empty.
    if (utf8.empty()) return true;
    if (!IsUtf8(utf8)) return false;
    // Where the system's code page is UTF-8 itself every text fits (and the
    // conversion below would refuse its flags).
    if (::GetACP() == CP_UTF8) {
        ansi = utf8;
        return true;
    }
    const std::wstring wide = Widen(utf8);
    const int length = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    // With WC_NO_BEST_FIT_CHARS, a character without an exact form takes the default character and
    // sets usedDefault, instead of becoming a look-alike.
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                           nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault) return false;
    std::string converted(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, &converted[0], size,
                          nullptr, &usedDefault);
    // The way back must give the same characters: some code pages map
    // several characters onto one byte without using the default.
    if (usedDefault || AnsiToWide(converted) != wide) return false;
    ansi = converted;
    return true;
}

// Flags 0 allow best-fit mapping.
std::string Utf8ToAnsiBestFit(const std::string& utf8) { return FromWide(CP_ACP, Widen(utf8)); }

bool IsUtf8(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = WellFormedAt(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// Pure ASCII and empty text give false: "abc" is false, while "é" (C3 A9) is true.
bool IsMultibyteUtf8(const std::string& bytes) {
    bool multibyte = false;
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = WellFormedAt(bytes, at);
        if (length == 0) return false;
        multibyte = multibyte || length > 1;
        at += length;
    }
    return multibyte;
}

std::vector<std::string> SplitCommandLine(const std::wstring& text) {
    std::vector<std::string> tokens;
    int count = 0;
    // CommandLineToArgvW returns one block for LocalFree; LocalMemory frees it on every return. A
    // failure gives no tokens.
    LocalMemory argv(reinterpret_cast<HLOCAL>(::CommandLineToArgvW(text.c_str(), &count)));
    if (!argv) return tokens;
    auto* args = static_cast<LPWSTR*>(argv.Get());
    for (int i = 0; i < count; ++i) tokens.push_back(Narrow(args[i]));
    return tokens;
}

std::vector<std::string> SplitCommandLine(const std::string& text) {
    return SplitCommandLine(Widen(text));
}

std::vector<std::string> ProgramArguments() { return SplitCommandLine(::GetCommandLineW()); }

size_t FindLastBackslash(const std::string& text) { return text.rfind('\\'); }

// "C:\a\b.txt" gives "C:\a"; forward slashes are not separators here.
std::string FolderOf(const std::string& text) {
    size_t pos = FindLastBackslash(text);
    return pos == std::string::npos ? std::string() : text.substr(0, pos);
}

std::string FileNameOf(const std::string& text) {
    size_t pos = FindLastBackslash(text);
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

bool IsAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool EqualsIgnoringAsciiCase(const std::string& text, const char* ascii) {
    size_t i = 0;
    // The loop stops at the shorter end; the return then needs both ends reached, so "COM" does
    // not equal "COM1".
    for (; i < text.size() && ascii[i] != '\0'; ++i) {
        const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        const char b = ascii[i] >= 'A' && ascii[i] <= 'Z' ? static_cast<char>(ascii[i] - 'A' + 'a') : ascii[i];
        if (a != b) return false;
    }
    return i == text.size() && ascii[i] == '\0';
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first so that the subtraction cannot wrap; an empty suffix always
    // matches.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

size_t CharacterCount(const std::string& utf8) {
    size_t count = 0;
    // A malformed byte counts as one character, so "a", FF, "b" counts 3.
    for (size_t at = 0; at < utf8.size(); at += CharacterLengthAt(utf8, at)) ++count;
    return count;
}

size_t Utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = CharacterLengthAt(utf8, at);
        // Only a four-byte sequence lies beyond U+FFFF and needs a surrogate pair: "a€😀" counts 1
        // + 1 + 2 = 4 units.
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return units;
}

std::string Utf8Prefix(const std::string& utf8, size_t maxCharacters) {
    size_t end = 0;
    // A limit of 0 gives an empty string; running out of text ends the loop early.
    for (size_t count = 0; count < maxCharacters && end < utf8.size(); ++count) {
        end += CharacterLengthAt(utf8, end);
    }
    return utf8.substr(0, end);
}

bool IsReservedDeviceName(const std::string& name) {
    // Everything before the first dot (the whole name when there is none), with trailing blanks
    // then cut: "com1 .txt" becomes "com1".
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
        if (EqualsIgnoringAsciiCase(base, device)) return true;
    }
    // Only digits 1 to 9 qualify, so "COM0" and "LPT10" are not devices.
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9') {
        const std::string prefix = base.substr(0, 3);
        return EqualsIgnoringAsciiCase(prefix, "COM") || EqualsIgnoringAsciiCase(prefix, "LPT");
    }
    return false;
}

}  // namespace fw
