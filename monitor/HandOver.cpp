#include "monitor/HandOver.h"

namespace orvmon {

std::string ProposedPdfName(const std::string& documentName) {
    return FileNameFromTitle(documentName, kMaxTitleNameCharacters);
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

// Characters a folder name cannot hold become '_', as FileNameFromTitle does
// for titles; wide here, since user names need no code page.
std::wstring CleanFolderName(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        const bool refused = c < 0x20 || c == L'\\' || c == L'/' || c == L':' || c == L'*' ||
                             c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|';
        out += refused ? L'_' : c;
    }
    while (!out.empty() && (out.back() == L' ' || out.back() == L'.')) out.pop_back();
    return out;
}

}  // namespace

std::wstring UnattendedTarget(const std::wstring& folder, const std::wstring& user,
                              const std::wstring& name) {
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    std::wstring who = CleanFolderName(user);
    if (who.empty()) who = L"unknown";
    return base + who + L"\\" + (name.empty() ? std::wstring(L"job") : name);
}

}  // namespace orvmon
