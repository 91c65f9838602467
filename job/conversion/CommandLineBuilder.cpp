/*
 * Holds the engine's argument list as owned, NUL-terminated copies whose pointers CopyArguments
 * lends out, together with the temporary files the list names: the copy path set from outside and
 * the PostScript files that AddPostScriptFile makes. Reset and the destructor delete those files;
 * GetCommandLineBuilder gives the one process-wide instance.
 */
#include "job/conversion/CommandLineBuilder.h"

#include "framework/Handles.h"
#include "framework/Text.h"
#include "job/input/TempFile.h"

#include <windows.h>

#include <cstring>

CCommandLineBuilder::~CCommandLineBuilder() {
    // An empty or already deleted path simply fails, silently.
    if (!m_tempFilePath.empty()) ::DeleteFileW(fw::Widen(m_tempFilePath).c_str());
    for (const std::string& path : m_extraFiles) ::DeleteFileW(fw::Widen(path).c_str());
}

void CCommandLineBuilder::DeletePostScriptFiles() {
    for (const std::string& path : m_extraFiles) ::DeleteFileW(fw::Widen(path).c_str());
    m_extraFiles.clear();
}

unsigned long CCommandLineBuilder::AddPostScriptFile(const std::string& text) {
    // A failure that names no error of its own still must not read as
    // success.
    const auto failed = [] {
        const DWORD error = ::GetLastError();
        return error != 0 ? error : static_cast<DWORD>(ERROR_WRITE_FAULT);
    };
    ::SetLastError(0);
    std::string path;
    if (!CreateTempFilePath(path)) return failed();
    // Recorded before opening, so the file is deleted later even if writing it fails.
    m_extraFiles.push_back(path);
    // TRUNCATE_EXISTING: CreateTempFilePath already made the empty file, so this opens that file
    // rather than making another.
    fw::FileHandle file(::CreateFileW(fw::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file) return failed();
    DWORD written = 0;
    if (!::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
        return failed();
    }
    if (written != text.size()) return ERROR_WRITE_FAULT;
    AddArgument("-f");
    AddArgument(path);
    return 0;
}

void CCommandLineBuilder::AddArgument(const std::string& text) {
    // The copy includes the terminating NUL; its pointer stays valid until Reset or destruction,
    // as CopyArguments relies on.
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    m_arguments.push_back(std::move(copy));
}

void CCommandLineBuilder::AddCommandLine(const std::string& text) {
    for (const std::string& token : fw::SplitCommandLine(text)) AddArgument(token);
}

void CCommandLineBuilder::CopyArguments(char** destination) const {
    for (const auto& argument : m_arguments) *destination++ = argument.get();
}

void CCommandLineBuilder::Reset() {
    m_arguments.clear();
    if (!m_tempFilePath.empty()) ::DeleteFileW(fw::Widen(m_tempFilePath).c_str());
    DeletePostScriptFiles();
    m_tempFilePath.clear();
}

CCommandLineBuilder& GetCommandLineBuilder() {
    static CCommandLineBuilder builder;
    return builder;
}
