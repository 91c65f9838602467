#include "monitor/HandOver.h"

namespace orvmon {

std::string ProposedPdfName(const std::string& documentName) {
    // "letter.txt" names the PDF "letter.pdf", not "letter.txt.pdf". The
    // extension goes before the cleaning, which then takes any dot or blank
    // left at the end; blanks after the extension go first.
    const size_t end = documentName.find_last_not_of(' ');
    const std::string trimmed = end == std::string::npos ? std::string() : documentName.substr(0, end + 1);
    return FileNameFromTitle(WithoutDocumentExtension(trimmed), kMaxTitleNameCharacters);
}

std::wstring QuotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes stand for themselves unless a quote follows them.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring AppCommandLine(const std::wstring& application, const std::wstring& extraArguments,
                            const std::wstring& name, const std::wstring& document) {
    std::wstring line = L"\"" + application + L"\"";
    if (!extraArguments.empty()) line += L" " + extraArguments;
    if (!name.empty()) line += L" " + QuotedArgument(L"-sOutputFile=" + name);
    if (!document.empty()) {
        std::wstring flat = document;
        for (wchar_t& c : flat) {
            if (c < 0x20) c = L' ';
        }
        line += L" " + QuotedArgument(L"-sDocumentName=" + flat);
    }
    return line;
}

namespace {

// "/profile=NAME" quoted before `extra`, where the binding names a profile.
std::wstring WithProfile(const PortBinding& binding, const std::wstring& extra) {
    if (binding.kind != PortBinding::Kind::Profile) return extra;
    const std::wstring profile = QuotedArgument(L"/profile=" + binding.profile);
    return extra.empty() ? profile : profile + L" " + extra;
}

}  // namespace

std::wstring JobCommandLine(const std::wstring& application, const std::wstring& extraArguments,
                            const PortBinding& binding, const std::wstring& name,
                            const std::wstring& document) {
    if (binding.kind == PortBinding::Kind::Refused) return AppCommandLine(application, L"", name, document);
    return AppCommandLine(application, WithProfile(binding, extraArguments), name, document);
}

namespace {

void DropTrailingDotsAndBlanks(std::wstring& name) {
    while (!name.empty() && (name.back() == L' ' || name.back() == L'.')) name.pop_back();
}

// Characters a folder name cannot hold become '_', as FileNameFromTitle does
// for titles; wide here, since user names need no code page.
std::wstring CleanFolderName(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        const bool refused = c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' ||
                             c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|';
        out += refused ? L'_' : c;
    }
    DropTrailingDotsAndBlanks(out);
    return out;
}

// At most `units` UTF-16 units of a name, never half of a surrogate pair,
// without the dots and blanks a file name cannot end with; `fallback` where
// nothing is left.
std::wstring CutName(std::wstring name, size_t units, const wchar_t* fallback) {
    if (name.size() > units) {
        size_t length = units;
        if (length > 0 && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF) --length;
        name.resize(length);
        DropTrailingDotsAndBlanks(name);
    }
    return name.empty() ? std::wstring(fallback) : name;
}

}  // namespace

std::wstring UserFolderName(const std::wstring& user, const std::wstring& sid) {
    return CutName(CleanFolderName(user), kMaxUserNameUnits, L"unknown") + L" (" + CleanFolderName(sid) + L")";
}

std::wstring UnattendedTarget(const std::wstring& root, const std::wstring& userFolder,
                              const std::wstring& name) {
    std::wstring base = root;
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    base += userFolder + L"\\";
    // The application appends ".pdf" and, where the name is taken, " (N)"
    // up to " (9999)": the longest path it may make stays below MAX_PATH.
    constexpr size_t kAppended = 11;
    constexpr size_t kMaxPath = 260;
    if (base.size() + kAppended + 1 >= kMaxPath) return {};
    return base + CutName(name, kMaxPath - 1 - kAppended - base.size(), L"job");
}

std::wstring UnattendedCommandLine(const std::wstring& application, const std::wstring& target,
                                   const std::wstring& document, const PortBinding& binding) {
    return AppCommandLine(application, WithProfile(binding, L"/silent /no-action"), target, document);
}

}  // namespace orvmon
