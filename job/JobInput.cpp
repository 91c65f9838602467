#include "job/JobInput.h"

#include "framework/Text.h"

HANDLE JobInputHandle = nullptr;

void CaptureJobInput() {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    ::GetStartupInfoA(&startup);
    JobInputHandle = JobInputFromStartup(startup, ::GetStdHandle(STD_INPUT_HANDLE));
}

HANDLE JobInputFromStartup(const STARTUPINFOA& startup, HANDLE standardInput) {
    // Without STARTF_USESTDHANDLES the field may hold something else, such
    // as a hot key or a monitor.
    const HANDLE handle =
        (startup.dwFlags & STARTF_USESTDHANDLES) ? startup.hStdInput : nullptr;
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ? standardInput : handle;
}

std::string OutputFileArgument(const std::vector<std::string>& arguments) {
    static const char kPrefix[] = "-sOutputFile=";
    const size_t prefixLength = sizeof kPrefix - 1;
    for (const std::string& argument : arguments) {
        if (argument.compare(0, prefixLength, kPrefix) == 0) return argument.substr(prefixLength);
    }
    return std::string();
}

std::string OutputNameFromArguments(const std::vector<std::string>& arguments) {
    std::string name = OutputFileArgument(arguments);
    return name.empty() ? "out.pdf" : name;
}

std::string GetOutputNameFromCommandLine() {
    // Arguments whose ANSI form does not fit the 260-byte conversion buffer
    // are skipped by the splitter: such a name could not be a usable path.
    return OutputNameFromArguments(fw::SplitCommandLine(::GetCommandLineA()));
}
