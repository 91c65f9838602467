// CPdfTarget: the file the engine writes, made beside the PDF's path, so
// that a failed run leaves any earlier file under that name untouched and a
// successful one takes the name in one step.
#pragma once

#include <windows.h>

#include <string>

class CPdfTarget {
public:
    explicit CPdfTarget(std::string path) : m_path(std::move(path)) {}
    // Deletes the file the engine wrote unless it took the PDF's name.
    ~CPdfTarget();
    CPdfTarget(const CPdfTarget&) = delete;
    CPdfTarget& operator=(const CPdfTarget&) = delete;

    // Makes a new, empty, uniquely named file in the PDF's folder. False when
    // the folder cannot be written; Error() then tells why.
    bool Create();
    // The file the engine is to write.
    const std::string& WorkPath() const { return m_workPath; }
    // Whether the engine wrote anything into it.
    bool HasData() const;
    // Moves the written file onto the PDF's path, replacing an existing file
    // in one step. False when that fails (for instance, the path names a
    // folder); Error() then tells why.
    bool Commit();
    // The reason for the last failure, as the user is shown it.
    const std::string& Error() const { return m_error; }

private:
    void Fail(const std::string& path, DWORD error, const char* action);

    std::string m_path;
    std::string m_workPath;
    std::string m_error;
};
