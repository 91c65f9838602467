#include "job/PdfTarget.h"

#include "framework/File.h"
#include "framework/Text.h"

CPdfTarget::~CPdfTarget() {
    if (!m_workPath.empty()) ::DeleteFileA(m_workPath.c_str());
}

void CPdfTarget::Fail(const std::string& path, DWORD error, const char* action) {
    m_error = fw::CFileException(path, error, action).what();
}

bool CPdfTarget::Create() {
    std::string folder = fw::FolderOf(m_path);
    if (folder.empty()) folder = ".";
    if (folder.back() == ':') folder += '\\';  // "C:" alone names the drive's current folder
    // GetTempFileNameA writes at most MAX_PATH characters and fails for a
    // folder too long to leave room for the name.
    char name[MAX_PATH] = {};
    if (::GetTempFileNameA(folder.c_str(), "~orv", 0, name) == 0) {
        Fail(folder, ::GetLastError(), "creating a file in");
        return false;
    }
    m_workPath = name;
    return true;
}

bool CPdfTarget::HasData() const {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(m_workPath.c_str(), GetFileExInfoStandard, &data)) return false;
    return data.nFileSizeLow != 0 || data.nFileSizeHigh != 0;
}

bool CPdfTarget::Commit() {
    if (!::MoveFileExA(m_workPath.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Fail(m_path, ::GetLastError(), "replacing");
        return false;
    }
    m_workPath.clear();
    return true;
}
