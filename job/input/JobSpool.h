// CJobSpool: the print job as read from standard input, kept in a temporary
// file until the process ends. Standard input can be read only once, so
// every attempt at a conversion (a retry after a file error, another run of
// the engine) works from this copy; once the input has reached its end it is
// never read again.
#pragma once

#include "framework/File.h"

#include <windows.h>

#include <string>

class CJobSpool {
public:
    CJobSpool() = default;
    // Deletes the kept file.
    ~CJobSpool();
    CJobSpool(const CJobSpool&) = delete;
    CJobSpool& operator=(const CJobSpool&) = delete;

    // Copies `input` to its end into the kept file, in reads of 520 bytes.
    // The end is a read of no bytes or a read that fails with an error for
    // which IsEndOfInput holds. The first call makes the file; once the input
    // has ended, a call returns true at once. False, with nothing read, when
    // no temporary file could be made or opened. A write failure throws
    // fw::CFileException: what was read stays kept (the piece that failed, in
    // memory) and the next call writes it and carries on reading where the
    // input stopped. Any other read failure throws fw::CFileException too
    // (path "standard input", the system's error code): the job is not
    // complete, what was read stays kept, and the next call reads on.
    bool Capture(HANDLE input);

    bool IsComplete() const { return m_complete; }
    // The kept file; empty until it is made.
    const std::string& Path() const { return m_path; }
    // Bytes of the job written to the kept file.
    unsigned long long Size() const { return m_written; }

private:
    bool MakeFile();
    void WritePending();

    fw::CFile m_file;
    std::string m_path;
    std::string m_pending;  // read, not yet known to be written
    unsigned long long m_written = 0;
    bool m_writeFailed = false;  // the last write threw; the file's end is unknown
    bool m_complete = false;
};

// Whether a failed read of the job's input means its end: a broken pipe (the
// writer closed it) or ERROR_HANDLE_EOF.
bool IsEndOfInput(DWORD readError);

// The process's job, created on first use and deleted at exit.
CJobSpool& GetJobSpool();
