#include "job/input/JobSpool.h"

#include "framework/Text.h"

#include "job/input/TempFile.h"

namespace {

// How a read error names the input.
constexpr char kInputName[] = "standard input";

}  // namespace

bool IsEndOfInput(DWORD readError) {
    return readError == ERROR_BROKEN_PIPE || readError == ERROR_HANDLE_EOF;
}

CJobSpool::~CJobSpool() {
    m_file.Close();
    if (!m_path.empty()) ::DeleteFileW(fw::Widen(m_path).c_str());
}

bool CJobSpool::MakeFile() {
    std::string path;
    if (!CreateTempFilePath(path)) return false;
    if (!m_file.Open(path, fw::CFile::modeCreate | fw::CFile::modeWrite)) {
        ::DeleteFileW(fw::Widen(path).c_str());
        return false;
    }
    m_path = path;
    return true;
}

void CJobSpool::WritePending() {
    if (m_pending.empty()) return;
    // A write that failed may have left part of the piece behind: the file
    // is cut back to what is known to be written. Only then: under Wine every
    // cut is a call to the server, thousands of them on a large job.
    if (m_writeFailed) m_file.SetLength(m_written);
    m_writeFailed = true;
    m_file.Write(m_pending.data(), m_pending.size());
    m_writeFailed = false;
    m_written += m_pending.size();
    m_pending.clear();
}

bool CJobSpool::Capture(HANDLE input) {
    if (m_complete) return true;
    if (m_path.empty() && !MakeFile()) return false;
    WritePending();
    char buffer[520];
    for (bool first = m_written == 0 && m_pending.empty();; first = false) {
        DWORD read = 0;
        // A process started without standard input has no handle, or one
        // that is none: that is no job, not a job cut off.
        const bool noInput = input == nullptr || input == INVALID_HANDLE_VALUE;
        if (noInput || !::ReadFile(input, buffer, sizeof buffer, &read, nullptr)) {
            if (noInput || (first && ::GetLastError() == ERROR_INVALID_HANDLE)) break;
            // A pipe whose writer has closed fails the read with a broken
            // pipe, some devices with "end of file"; every other failure
            // leaves the job unfinished, and a shorter job converted as a
            // whole one would be a wrong PDF that looks right.
            const DWORD error = ::GetLastError();
            if (IsEndOfInput(error)) break;
            throw fw::CFileException(kInputName, error, "reading");
        }
        if (read == 0) break;  // the end of a file
        m_pending.assign(buffer, read);
        WritePending();
    }
    m_complete = true;
    m_file.Close();
    return true;
}

CJobSpool& GetJobSpool() {
    static CJobSpool spool;
    return spool;
}
