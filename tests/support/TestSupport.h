// Helpers shared by the test programs.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// This test's own folder (Windows path), made empty at start-up; TMP and TEMP
// point at its "tmp" subfolder.
const std::string& TestDir();

// A fresh empty subfolder of TestDir() with the given name.
std::string MakeEmptyDir(const std::string& name);

// The build tree (Windows path), where the programs under test are found.
std::string BinaryDir();

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
std::vector<std::string> ListFiles(const std::string& folder);

// Result of running a program to its end.
struct ProcessResult {
    unsigned long exitCode = 0;
    std::string output;  // standard output
    bool finished = false;
};

// Starts `commandLine` with the given bytes on standard input and its
// standard output captured; waits up to `timeoutMs`.
ProcessResult RunProcess(const std::string& commandLine, const std::string& input = "",
                         unsigned long timeoutMs = 60000);

// Programs that must run at the same time: each is started at once with
// its standard output and error in a file of its own, and Wait collects
// them all. Programs still running when the group goes are ended.
class ProcessGroup {
public:
    ProcessGroup() = default;
    ~ProcessGroup();
    ProcessGroup(const ProcessGroup&) = delete;
    ProcessGroup& operator=(const ProcessGroup&) = delete;

    // Throws when the program cannot be started.
    void Start(const std::string& commandLine);
    // Waits up to `timeoutMs` in all; the results in the order of Start.
    std::vector<ProcessResult> Wait(unsigned long timeoutMs = 60000);

private:
    std::vector<void*> m_processes;  // process handles
    std::vector<std::string> m_outputs;
};

// Makes `link` (a Windows path) a Unix symbolic link to the folder `target`
// (a Windows path), which Wine shows as a reparse point: how a junction a
// user planted looks here. False where that cannot be done (not under Wine).
bool PlantUnixLink(const std::string& target, const std::string& link);

}  // namespace testing_support
