#include "framework/FileDialog.h"

#include "framework/Text.h"

#include <commdlg.h>

#include <cwchar>
#include <vector>

namespace fw {

std::string FilterFromBars(const std::string& filter) {
    std::string converted = filter;
    for (char& c : converted) {
        if (c == '|') c = '\0';
    }
    return converted;
}

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExtension,
                         const std::string& fileName, DWORD flags, const char* filter,
                         CWnd* parent)
    : m_open(openFileDialog),
      m_defaultExtension(defaultExtension ? defaultExtension : ""),
      m_fileName(fileName),
      m_flags(flags),
      m_filter(FilterFromBars(filter ? filter : "")),
      m_parent(parent) {}

INT_PTR CFileDialog::DoModal() {
    // Room for the longest path the system takes and its terminator, so no
    // name the user can choose is refused for want of space. Should the
    // dialog still find it too small, it says so (FNERR_BUFFERTOOSMALL)
    // and returns FALSE without a name, which ends as a cancel: a path is
    // never cut.
    std::vector<wchar_t> path(kMaxPathUnits + 1, L'\0');
    const std::wstring proposed = Widen(m_fileName);
    if (proposed.size() <= kMaxPathUnits) proposed.copy(path.data(), proposed.size());

    // The filter's NULs are converted with it; the string's own terminator
    // ends the list with the second NUL the system looks for.
    const std::wstring filter = Widen(m_filter);
    const std::wstring initialFolder = Widen(m_initialFolder);
    const std::wstring defaultExtension = Widen(m_defaultExtension);

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_parent ? m_parent->m_hWnd : nullptr;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    dialog.Flags = OFN_EXPLORER | m_flags;

    const BOOL chosen = m_open ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
    if (!chosen) return IDCANCEL;
    // The dialog ends the name with a NUL; the search for it never goes
    // past the buffer.
    m_pathName = Narrow(std::wstring(path.data(), ::wcsnlen(path.data(), path.size())));
    return IDOK;
}

}  // namespace fw
