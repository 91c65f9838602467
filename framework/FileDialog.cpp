#include "framework/FileDialog.h"

#include <commdlg.h>

#include <cstring>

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
    char path[MAX_PATH] = {};
    if (m_fileName.size() < sizeof path) std::memcpy(path, m_fileName.c_str(), m_fileName.size());

    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_parent ? m_parent->m_hWnd : nullptr;
    dialog.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrInitialDir = m_initialFolder.empty() ? nullptr : m_initialFolder.c_str();
    dialog.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
    dialog.Flags = OFN_EXPLORER | m_flags;

    BOOL chosen = m_open ? ::GetOpenFileNameA(&dialog) : ::GetSaveFileNameA(&dialog);
    if (!chosen) return IDCANCEL;
    m_pathName = path;
    return IDOK;
}

}  // namespace fw
