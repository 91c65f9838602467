#include "monitor/HandOver.h"

namespace orvmon {

std::string ProposedPdfName(const std::string& documentName, const LeadBytePredicate& isLeadByte) {
    return FileNameFromTitle(documentName, kMaxTitleNameBytes, isLeadByte);
}

std::wstring AppCommandLine(const std::wstring& application, const std::wstring& extraArguments,
                            const std::wstring& name) {
    std::wstring line = L"\"" + application + L"\"";
    if (!extraArguments.empty()) line += L" " + extraArguments;
    if (!name.empty()) line += L" \"-sOutputFile=" + name + L"\"";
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
