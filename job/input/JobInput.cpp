/*
 * Finds where the print job comes from and what the command line asks for. CaptureJobInput stores
 * the job's input handle once for the rest of the process, and the output file and document name
 * come from "-s" arguments through a first-match prefix search.
 */
#include "job/input/JobInput.h"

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
    // A null or INVALID_HANDLE_VALUE handle in the start-up data falls back to the standard input,
    // so a flagged but empty field does not hide it.
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ? standardInput : handle;
}

namespace {

// `maxUnits`: an argument of that many UTF-16 units or more is passed over.
std::string ArgumentAfter(const std::vector<std::string>& arguments, const std::string& prefix,
                          size_t maxUnits) {
    for (const std::string& argument : arguments) {
        // The largest size_t, as DocumentNameArgument passes, lets every argument through.
        if (fw::Utf16Length(argument) >= maxUnits) continue;
        // The prefix match is case-sensitive, and the first match wins even when its value is
        // empty.
        if (argument.compare(0, prefix.size(), prefix) == 0) return argument.substr(prefix.size());
    }
    return std::string();
}

}  // namespace

std::string OutputFileArgument(const std::vector<std::string>& arguments) {
    return ArgumentAfter(arguments, "-sOutputFile=", MAX_PATH);
}

bool OutputFileGiven(const std::vector<std::string>& arguments) {
    static const char kPrefix[] = "-sOutputFile=";
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].compare(0, sizeof kPrefix - 1, kPrefix) == 0) return true;
    }
    return false;
}

std::string DocumentNameArgument(const std::vector<std::string>& arguments) {
    return ArgumentAfter(arguments, "-sDocumentName=", static_cast<size_t>(-1));
}

std::string DocumentNameArgument() { return DocumentNameArgument(fw::ProgramArguments()); }

std::string OutputNameFromArguments(const std::vector<std::string>& arguments) {
    std::string name = OutputFileArgument(arguments);
    // "-sOutputFile=" with nothing after it also yields "out.pdf".
    return name.empty() ? "out.pdf" : name;
}

std::string GetOutputNameFromCommandLine() {
    return OutputNameFromArguments(fw::ProgramArguments());
}
