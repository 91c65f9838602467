// CPdfTarget: the file the engine writes, made beside the PDF's path, so
// that a failed run leaves any earlier file under that name untouched and a
// successful one takes the name in one step. Nothing the engine finished is
// deleted while the user may still want it: a finished PDF that cannot take
// its name is kept under another.
#pragma once

#include <windows.h>

#include <string>

class CPdfTarget {
public:
    explicit CPdfTarget(std::string path) : m_path(std::move(path)) {}
    // Deletes the work file unless it took a name (Commit, CommitAsNew) or
    // was kept (Keep).
    ~CPdfTarget();
    CPdfTarget(const CPdfTarget&) = delete;
    CPdfTarget& operator=(const CPdfTarget&) = delete;

    // Makes a new, empty, uniquely named hidden file in the PDF's folder
    // (the folder of the full path, so "D:/out/x.pdf" and "D:x.pdf" work).
    // False when the folder cannot be written; Error() then tells why.
    bool Create();
    // The PDF's path; after CommitAsNew, the name the PDF took.
    const std::string& Path() const { return m_path; }
    // The file the engine is to write.
    const std::string& WorkPath() const { return m_workPath; }
    // Whether the engine wrote a whole PDF into it: it begins with "%PDF-"
    // and its last kilobyte holds the "%%EOF" marker. An engine that stopped
    // half-way, even one that said it succeeded, leaves a file without the
    // end, which must never be taken for the PDF.
    bool HoldsCompletePdf() const;
    // Gives the work file the PDF's path, replacing an existing file
    // (GiveFinishedPdfName). False when that fails; Error() and ErrorCode()
    // then tell why, and the work file is still there.
    bool Commit();
    // Gives the work file the PDF's path or, where that is taken, the first
    // free "name (2).pdf", "name (3).pdf", ...; never replaces a file. True:
    // Path() is the name taken. False: as Commit.
    bool CommitAsNew();
    // After a failed commit: moves the work file to the first free numbered
    // name beside the PDF's path, or, where no such name can be made (the
    // PDF's name is one the file system refuses), leaves it under its own
    // name, made visible. Either way the file is no longer deleted; returns
    // where it is.
    std::string Keep();
    // The reason for the last failure, as the user is shown it, and its code.
    const std::string& Error() const { return m_error; }
    DWORD ErrorCode() const { return m_errorCode; }

private:
    void Fail(const std::string& path, DWORD error, const char* action);

    std::string m_path;
    std::string m_workPath;
    std::string m_error;
    DWORD m_errorCode = 0;
};

// Makes a new, empty, uniquely named hidden file "~orvNNNN.tmp" in
// `folder` and puts its full path into `path`. Returns 0 or the error code
// (`path` then empty).
DWORD CreateHiddenFileIn(const std::string& folder, std::string& path);

// Gives the finished PDF at `finished` the name `target`: ReplaceFile where
// a file of that name exists (it keeps that file's attributes, security
// descriptor and streams), MoveFileEx where none does. A read-only target
// is refused (ERROR_ACCESS_DENIED), as Windows refuses it; a sharing
// violation or lock is retried for about two seconds. Returns 0 or the
// error code. Test builds can make every attempt fail with a code of the
// test's (seams::FinishedPdfNameRefusal).
DWORD GiveFinishedPdfName(const std::string& finished, const std::string& target);

// The folder part of a full path (backslashes only, as GetFullPathName gives
// it): "C:\out" for "C:\out\x.pdf", "C:\" for a file in a drive's root;
// empty when the path has no folder part.
std::string FolderOfFullPath(const std::string& fullPath);

// The folder the PDF at `path` goes into, from its full path, so that
// "D:/out/x.pdf", "//server/share/x.pdf" and the drive-relative "D:x.pdf"
// name the folder they mean, not the current one. Returns 0 or the error.
DWORD FindPdfFolder(const std::string& path, std::string& folder);
