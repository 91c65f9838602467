/*
 * Keeps each argument as its own heap copy in a list, so the pointers CopyArguments hands out stay
 * valid until Reset or destruction; both of those delete the temporary job file.
 */
#include "job/CommandLineBuilder.h"

#include "framework/Text.h"

#include <windows.h>

#include <cstring>

CCommandLineBuilder::~CCommandLineBuilder() {
    // An empty or already deleted path simply fails, silently.
    if (!m_tempFilePath.empty()) ::DeleteFileA(m_tempFilePath.c_str());
}

void CCommandLineBuilder::AddArgument(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    // The size()+1 bytes include the terminating null that c_str() guarantees.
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
    if (!m_tempFilePath.empty()) ::DeleteFileA(m_tempFilePath.c_str());
    m_tempFilePath.clear();
}

CCommandLineBuilder& GetCommandLineBuilder() {
    // A function-local static is created on the first call and destroyed at exit, which runs the
    // file deletion in the destructor.
    static CCommandLineBuilder builder;
    return builder;
}
