#include "settings/IniFile.h"

#include "framework/Handles.h"
#include "framework/Text.h"

#include <windows.h>

namespace {

const char kUtf8Mark[] = "\xEF\xBB\xBF";

enum class FileRead { kRead, kMissing, kFailed };

FileRead ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    fw::FileHandle file(::CreateFileW(fw::Widen(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? FileRead::kMissing : FileRead::kFailed;
    }
    char buffer[4096];  // a chunk: the loop reads on until the end
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) {
            return FileRead::kFailed;
        }
        if (read == 0) return FileRead::kRead;
        bytes.append(buffer, read);
    }
}

// Puts `bytes` in place of the file at `path`, or makes it when `existing`
// is false (then never over a file made meanwhile by another writer). The
// bytes go to a temporary file beside it first, which then takes the file's
// name in one step: a failure at any point leaves the old file as it was.
bool ReplaceFileBytes(const std::string& path, const std::string& bytes, bool existing) {
    const std::wstring target = fw::Widen(path);
    const std::wstring temporary =
        fw::Widen(path + ".~" + std::to_string(::GetCurrentProcessId()) + ".tmp");
    bool written = false;
    {
        fw::FileHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        const DWORD size = static_cast<DWORD>(bytes.size());
        DWORD done = 0;
        written = ::WriteFile(file.Get(), bytes.data(), size, &done, nullptr) && done == size &&
                  ::FlushFileBuffers(file.Get());
    }
    // An existing file is replaced so that it keeps its permissions and
    // attributes (a rename would give it the folder's).
    const bool named = written && (existing ? ::ReplaceFileW(target.c_str(), temporary.c_str(),
                                                             nullptr, 0, nullptr, nullptr) != FALSE
                                            : ::MoveFileExW(temporary.c_str(), target.c_str(),
                                                            MOVEFILE_WRITE_THROUGH) != FALSE);
    if (named) return true;
    ::DeleteFileW(temporary.c_str());
    return false;
}

// A text for the wide profile call; null stays null, which the profile
// functions read as "remove".
class WideArgument {
public:
    explicit WideArgument(const char* text)
        : m_null(text == nullptr), m_text(text ? fw::Widen(text) : std::wstring()) {}
    const wchar_t* Get() const { return m_null ? nullptr : m_text.c_str(); }

private:
    bool m_null;
    std::wstring m_text;
};

// The same for the ANSI call: Fits() is false when a character has no form
// of its own in the code page.
class AnsiArgument {
public:
    explicit AnsiArgument(const char* text)
        : m_null(text == nullptr), m_fits(!text || fw::Utf8ToAnsiExact(text, m_text)) {}
    bool Fits() const { return m_fits; }
    const char* Get() const { return m_null ? nullptr : m_text.c_str(); }

private:
    bool m_null;
    std::string m_text;
    bool m_fits;
};

bool WriteWide(const std::string& path, const char* section, const char* key, const char* value) {
    const WideArgument wideSection(section), wideKey(key), wideValue(value);
    return ::WritePrivateProfileStringW(wideSection.Get(), wideKey.Get(), wideValue.Get(),
                                        fw::Widen(path).c_str()) != FALSE;
}

}  // namespace

bool HasUtf16Mark(const std::string& fileBytes) {
    return fileBytes.compare(0, 2, "\xFF\xFE") == 0 || fileBytes.compare(0, 2, "\xFE\xFF") == 0;
}

std::string Utf16IniBytes(const std::string& fileBytes) {
    if (HasUtf16Mark(fileBytes)) return fileBytes;
    const std::wstring text = fileBytes.compare(0, 3, kUtf8Mark) == 0
                                  ? fw::Widen(fileBytes.substr(3))
                                  : fw::AnsiToWide(fileBytes);
    std::string utf16 = "\xFF\xFE";
    utf16.reserve(2 + 2 * text.size());
    for (const wchar_t unit : text) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>((unit >> 8) & 0xFF);
    }
    return utf16;
}

bool WriteIniValue(const std::string& path, const char* section, const char* key,
                   const char* value) {
    // Without a path the profile functions would write win.ini.
    if (!section || path.empty()) return false;
    for (const char* text : {section, key, value}) {
        if (text && !fw::IsUtf8(text)) return false;
    }
    std::string bytes;
    const FileRead read = ReadWholeFile(path, bytes);
    if (read == FileRead::kFailed) return false;
    if (read == FileRead::kRead && HasUtf16Mark(bytes)) return WriteWide(path, section, key, value);

    const AnsiArgument ansiSection(section), ansiKey(key), ansiValue(value);
    if (ansiSection.Fits() && ansiKey.Fits() && ansiValue.Fits()) {
        std::string ansiPath;
        // A folder named outside the code page can be reached only through
        // the wide call; into an ANSI file (or a new one, which it makes
        // ANSI) it writes the same bytes, since every text fits.
        if (!fw::Utf8ToAnsiExact(path, ansiPath)) return WriteWide(path, section, key, value);
        return ::WritePrivateProfileStringA(ansiSection.Get(), ansiKey.Get(), ansiValue.Get(),
                                            ansiPath.c_str()) != FALSE;
    }
    // A new file made by the wide call would be ANSI and lose what does not
    // fit: the mark comes first, and the profile functions keep it.
    if (!ReplaceFileBytes(path, Utf16IniBytes(bytes), read == FileRead::kRead)) return false;
    return WriteWide(path, section, key, value);
}
