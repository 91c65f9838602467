// CFileDialog: the system's Open or Save As dialog (explorer style), run
// modally. The filter is written as "Name|pattern|Name|pattern||". Names,
// folders and the filter are UTF-8; the dialog itself is the wide one, so a
// name in any script goes in and comes back as it was.
#pragma once

#include "framework/Wnd.h"

#include <string>

namespace fw {

class CFileDialog {
public:
    // `flags` are OFN_ flags added to OFN_EXPLORER. A file name longer than
    // the system's longest path (kMaxPathUnits UTF-16 units) is not
    // proposed: the name field then starts empty.
    CFileDialog(bool openFileDialog, const char* defaultExtension, const std::string& fileName,
                DWORD flags, const char* filter, CWnd* parent);

    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // The folder the dialog opens on; empty leaves the choice to the system.
    void SetInitialFolder(const std::string& folder) { m_initialFolder = folder; }

    // IDOK when the user chose a file, IDCANCEL otherwise (also when the
    // dialog could not return the chosen path whole, which no path within
    // the system's limit causes).
    INT_PTR DoModal();

    // The longest path the system's wide functions take, in UTF-16 units
    // without the terminator: the room the dialog gets for the name.
    static constexpr size_t kMaxPathUnits = 32767;

    // The full path chosen; empty before DoModal returned IDOK.
    std::string GetPathName() const { return m_pathName; }

private:
    bool m_open;
    std::string m_defaultExtension;
    std::string m_fileName;
    DWORD m_flags;
    std::string m_filter;
    CWnd* m_parent;
    std::string m_initialFolder;
    std::string m_pathName;
};

// The filter as the system wants it: every '|' becomes a NUL, so that
// "A|*.a||" yields "A\0*.a\0\0".
std::string FilterFromBars(const std::string& filter);

}  // namespace fw
