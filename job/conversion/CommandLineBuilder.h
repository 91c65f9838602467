// CCommandLineBuilder: the ordered engine arguments of one conversion, as
// owned copies, plus the temporary PostScript file that ends the list. The
// one builder of the process deletes that file when it is destroyed at exit.
#pragma once

#include <list>
#include <memory>
#include <string>

class CCommandLineBuilder {
public:
    CCommandLineBuilder() = default;
    virtual ~CCommandLineBuilder();
    CCommandLineBuilder(const CCommandLineBuilder&) = delete;
    CCommandLineBuilder& operator=(const CCommandLineBuilder&) = delete;

    // Appends a private, unchanged copy of `text` (no quoting, no trimming).
    void AddArgument(const std::string& text);
    // Splits `text` by the Windows command-line rules and appends each piece.
    void AddCommandLine(const std::string& text);

    void SetTempFilePath(const std::string& path) { m_tempFilePath = path; }
    std::string GetTempFilePath() const { return m_tempFilePath; }

    // Writes `text` into a new temporary file and appends "-f <file>": for
    // PostScript that the engine could not take as an argument (it refuses
    // any argument of 2048 bytes or more). The file is deleted with the
    // other temporary files. 0, or the system's error code when no file
    // could be written (ERROR_WRITE_FAULT where the call named none).
    unsigned long AddPostScriptFile(const std::string& text);
    // Deletes the files of AddPostScriptFile once the engine has read them,
    // so that a run leaves only the kept job and its copy behind.
    void DeletePostScriptFiles();

    int GetCount() const { return static_cast<int>(m_arguments.size()); }
    // Writes the entries' pointers, in order, into `destination`, which has
    // room for GetCount() pointers. They stay owned by the builder.
    void CopyArguments(char** destination) const;

    // Starts the list afresh for another attempt at the same conversion: the
    // arguments are dropped and every temporary file is deleted.
    void Reset();

private:
    std::list<std::unique_ptr<char[]>> m_arguments;
    std::string m_tempFilePath;
    std::list<std::string> m_extraFiles;
};

// The process's builder, created on first use and destroyed at exit.
CCommandLineBuilder& GetCommandLineBuilder();
