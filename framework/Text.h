// Text helpers. Text inside the program is UTF-8 in std::string; the
// system's wide (UTF-16) functions take it through Widen and give it back
// through Narrow. The ANSI code page appears only where outside data or an
// older file is in it (AnsiToUtf8, Utf8ToAnsiExact).
#pragma once

#include <string>
#include <vector>

namespace fw {

// UTF-8 to UTF-16. Bytes that are not UTF-8 become U+FFFD.
std::wstring Widen(const std::string& utf8);

// UTF-16 to UTF-8; a surrogate pair becomes one four-byte sequence, a lone
// surrogate U+FFFD.
std::string Narrow(const std::wstring& wide);
std::string Narrow(const wchar_t* wide);

// Text in the system's ANSI code page (CP_ACP) to UTF-8 and UTF-16.
std::string AnsiToUtf8(const std::string& ansi);
std::wstring AnsiToWide(const std::string& ansi);

// UTF-8 to the ANSI code page, only when every character has its own form
// there (no '?' and no best-fit look-alike); false otherwise.
bool Utf8ToAnsiExact(const std::string& utf8, std::string& ansi);

// UTF-8 to the ANSI code page as programs that know only that code page
// make it: look-alikes where the code page has them (best fit), '?' for
// the rest. For recognising such a text, never for storing one.
std::string Utf8ToAnsiBestFit(const std::string& utf8);

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
bool IsUtf8(const std::string& bytes);

// True when `bytes` is well-formed UTF-8 holding at least one multi-byte
// sequence: text in a single-byte or double-byte code page almost never is.
bool IsMultibyteUtf8(const std::string& bytes);

// Splits a command line by the Windows rules (CommandLineToArgvW): the
// first token follows the rules for a program path, later tokens are
// separated by blanks or tabs, double quotes group and are removed,
// backslashes escape a following quote. Tokens come back in UTF-8. The
// string overload takes the line in UTF-8.
std::vector<std::string> SplitCommandLine(const std::wstring& text);
std::vector<std::string> SplitCommandLine(const std::string& text);

// The program's own command line (GetCommandLineW), split as above.
std::vector<std::string> ProgramArguments();

// Position of the last backslash of `text`, or npos. In UTF-8 no byte of
// a multi-byte character can be taken for a backslash.
size_t FindLastBackslash(const std::string& text);

// `text` up to, not including, its last backslash; empty when it has none.
std::string FolderOf(const std::string& text);

// `text` after its last backslash; all of it when it has none.
std::string FileNameOf(const std::string& text);

bool EndsWith(const std::string& text, const std::string& suffix);

// Whether every byte is ASCII (below 0x80).
bool IsAscii(const std::string& text);

// Equal when letters A-Z and a-z are taken as the same; any other byte must
// match exactly (so text beyond ASCII never equals an ASCII word).
bool EqualsIgnoringAsciiCase(const std::string& text, const char* ascii);

// The number of characters (code points) of UTF-8 text.
size_t CharacterCount(const std::string& utf8);

// The number of UTF-16 units of UTF-8 text: what the system's path limits
// count.
size_t Utf16Length(const std::string& utf8);

// The first `maxCharacters` characters of UTF-8 text; a character is never
// split (all its bytes or none).
std::string Utf8Prefix(const std::string& utf8, size_t maxCharacters);

// True for the names Windows takes as a device, not a file, with or without
// an extension and in any letter case: CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9 ("nul.txt" and "com1 " are devices too).
bool IsReservedDeviceName(const std::string& name);

}  // namespace fw
