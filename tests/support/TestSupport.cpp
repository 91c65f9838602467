/*
 * Gives tests a scratch folder, file helpers and a way to run programs with redirected streams,
 * using Unix tools under Wine where Windows calls fall short. TestDir makes the scratch folder
 * once per process, clearing any older one and pointing TMP and TEMP into it. MakeEmptyDir,
 * RunProcess and ProcessGroup all put their files under it through TestDir. RunProcess and
 * ProcessGroup share StartWithStreams, which feeds standard input from one file and sends output
 * and errors to another, and Collect, which waits against a deadline and reads that output file
 * back.
 */
#include "TestSupport.h"

#include "framework/Handles.h"
#include "framework/Text.h"

#include <windows.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {

namespace {

// The Unix path Wine maps a Windows path to, or empty outside Wine.
std::string UnixPath(const std::string& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    // Outside Wine this export is absent, the lookup yields null, and the empty result is what
    // callers use to tell they are not under Wine.
    const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    char* converted = toUnix(fw::Widen(path).c_str());
    if (!converted) return {};
    std::string text = converted;
    ::HeapFree(::GetProcessHeap(), 0, converted);
    return text;
}

// Runs a Unix program through Wine without touching the test's own files
// (RunProcess keeps its streams in TestDir(), which may be being emptied).
ProcessResult RunUnix(const std::string& commandLine) {
    ProcessResult result;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command line, so it gets a writable copy.
    std::wstring mutableLine = fw::Widen(commandLine);
    if (!::CreateProcessW(nullptr, &mutableLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        return result;
    }
    fw::KernelHandle processHandle(process.hProcess);
    fw::KernelHandle threadHandle(process.hThread);
    // Waits at most 30 s; on timeout `finished` stays false and the process is left running.
    result.finished = ::WaitForSingleObject(processHandle.Get(), 30000) == WAIT_OBJECT_0;
    ::GetExitCodeProcess(processHandle.Get(), &result.exitCode);
    return result;
}


// Under Wine, rm removes the folder: it takes a link a test planted
// (PlantUnixLink) as the link it is, dangling or not, which Wine cannot
// remove. Elsewhere the folder is walked, and a link is never followed.
void RemoveTree(const std::string& folder) {
    // A folder that does not exist needs no removal.
    if (::GetFileAttributesW(fw::Widen(folder).c_str()) == INVALID_FILE_ATTRIBUTES) return;
    const std::string unixPath = UnixPath(folder);
    if (!unixPath.empty()) {
        // The path is quoted so spaces survive; the loop below then polls up to 200 times 50 ms,
        // 10 s in all, for the folder to vanish.
        RunUnix("Z:\\bin\\rm -rf \"" + unixPath + "\"");
        // The process Wine reports for a Unix program ends before it has
        // run; rm removes the folder itself last.
        for (int i = 0; i < 200 && ::GetFileAttributesW(fw::Widen(folder).c_str()) != INVALID_FILE_ATTRIBUTES;
             ++i) {
            ::Sleep(50);
        }
        return;
    }
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW(fw::Widen(folder + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fw::Narrow(entry.cFileName);
            // Skipping these entries keeps the walk from revisiting the folder or climbing to its
            // parent.
            if (name == "." || name == "..") continue;
            std::string path = folder + "\\" + name;
            // Only real directories are entered; a directory reparse point is removed as an entry,
            // which takes away the link but not what it points to.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveTree(path);
            } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                ::RemoveDirectoryW(fw::Widen(path).c_str());
            } else {
                ::SetFileAttributesW(fw::Widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(fw::Widen(path).c_str());
            }
        } while (::FindNextFileW(find, &entry));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(fw::Widen(folder).c_str());
}

std::string Environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // An empty variable is treated as unset, so the fallback applies.
    return value && *value ? value : fallback;
}

}  // namespace

const std::string& TestDir() {
    // A function-local static, so the lambda runs only on the first call; later calls get the same
    // path without clearing again.
    static const std::string dir = [] {
        std::string folder = Environment("ORV_TEST_DIR", "C:\\orv-test");
        RemoveTree(folder);
        ::CreateDirectoryA(folder.c_str(), nullptr);
        std::string tmp = folder + "\\tmp";
        ::CreateDirectoryA(tmp.c_str(), nullptr);
        ::SetEnvironmentVariableA("TMP", tmp.c_str());
        ::SetEnvironmentVariableA("TEMP", tmp.c_str());
        return folder;
    }();
    return dir;
}

std::string MakeEmptyDir(const std::string& name) {
    std::string folder = TestDir() + "\\" + name;
    // Any folder of that name left by an earlier test is removed first.
    RemoveTree(folder);
    ::CreateDirectoryW(fw::Widen(folder).c_str(), nullptr);
    return folder;
}

std::string BinaryDir() { return Environment("ORV_BIN_DIR", "."); }

std::string ReadFileBytes(const std::string& path) {
    // Sharing write access lets a file still open for writing elsewhere be read.
    fw::FileHandle file(::CreateFileW(fw::Widen(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr));
    if (!file) throw std::runtime_error("cannot open " + path);
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    // Reading stops at end of file, when ReadFile reports 0 bytes, or on an error.
    while (::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // Opened and cut rather than created afresh, so that a hidden file (a
    // work file) can be written too and keeps its attributes.
    fw::FileHandle file(::CreateFileW(fw::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      OPEN_ALWAYS, 0, nullptr));
    // OPEN_ALWAYS creates a missing file; SetEndOfFile at position 0 cuts away any old content.
    if (!file || !::SetEndOfFile(file.Get())) throw std::runtime_error("cannot create " + path);
    DWORD written = 0;
    // Empty `bytes` skip the write and leave a zero-length file.
    if (!bytes.empty() &&
        !::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool FileExists(const std::string& path) {
    // Any attributes count, so a folder exists too.
    return ::GetFileAttributesW(fw::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW(fw::Widen(folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // Directories, including "." and "..", are left out; names come without the folder and in
        // the order the search returns them.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.push_back(fw::Narrow(entry.cFileName));
        }
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

namespace {

// Starts `commandLine` reading standard input from `inputPath` and writing
// standard output and error to `outputPath`; the process handle.
fw::KernelHandle StartWithStreams(const std::string& commandLine, const std::string& inputPath,
                                  const std::string& outputPath) {
    // Inheritable handles, which CreateProcessW passes on because its bInheritHandles argument is
    // TRUE.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    fw::FileHandle in(::CreateFileA(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                    OPEN_EXISTING, 0, nullptr));
    // CREATE_ALWAYS empties the output of an earlier run; FILE_SHARE_READ lets ReadFileBytes open
    // it while the child still writes.
    fw::FileHandle out(::CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, 0, nullptr));
    if (!in || !out) throw std::runtime_error("cannot prepare standard streams");

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.Get();
    startup.hStdOutput = out.Get();
    // Output and errors share one handle, so both land interleaved in one file.
    startup.hStdError = out.Get();
    PROCESS_INFORMATION process = {};
    std::wstring mutableLine = fw::Widen(commandLine);
    if (!::CreateProcessW(nullptr, &mutableLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process)) {
        throw std::runtime_error("cannot start " + commandLine);
    }
    fw::KernelHandle threadHandle(process.hThread);
    return fw::KernelHandle(process.hProcess);
}

// Waits for the process until `deadline` (GetTickCount64) and takes its
// output; ends it when the time is up.
ProcessResult Collect(HANDLE process, ULONGLONG deadline, const std::string& outputPath) {
    ProcessResult result;
    const ULONGLONG now = ::GetTickCount64();
    // The wait is clamped at zero once the deadline has passed: a deadline of 5000 at tick 5200
    // only polls.
    const DWORD wait = deadline > now ? static_cast<DWORD>(deadline - now) : 0;
    if (::WaitForSingleObject(process, wait) == WAIT_OBJECT_0) {
        result.finished = true;
        ::GetExitCodeProcess(process, &result.exitCode);
    } else {
        ::TerminateProcess(process, 99);
        ::WaitForSingleObject(process, 5000);
    }
    // Output is read in both cases, so a killed process still yields what it wrote.
    result.output = ReadFileBytes(outputPath);
    return result;
}

}  // namespace

ProcessResult RunProcess(const std::string& commandLine, const std::string& input,
                         unsigned long timeoutMs) {
    // Fixed names, so each call overwrites the streams of the previous one.
    const std::string inputPath = TestDir() + "\\tmp\\stdin.bin";
    WriteFileBytes(inputPath, input);
    const std::string outputPath = TestDir() + "\\tmp\\stdout.bin";
    const fw::KernelHandle process = StartWithStreams(commandLine, inputPath, outputPath);
    return Collect(process.Get(), ::GetTickCount64() + timeoutMs, outputPath);
}

ProcessGroup::~ProcessGroup() {
    // Every started process is ended, finished or not, and the handle released in Start is closed
    // here.
    for (void* process : m_processes) {
        ::TerminateProcess(process, 99);
        ::CloseHandle(process);
    }
}

void ProcessGroup::Start(const std::string& commandLine) {
    // The index keeps the stream files apart: the third process gets group-stdin-2.bin.
    const std::string number = std::to_string(m_processes.size());
    const std::string inputPath = TestDir() + "\\tmp\\group-stdin-" + number + ".bin";
    WriteFileBytes(inputPath, "");
    m_outputs.push_back(TestDir() + "\\tmp\\group-stdout-" + number + ".bin");
    // Release hands the handle over to m_processes; the two vectors grow together, so index i
    // pairs a process with its output file.
    m_processes.push_back(StartWithStreams(commandLine, inputPath, m_outputs.back()).Release());
}

std::vector<ProcessResult> ProcessGroup::Wait(unsigned long timeoutMs) {
    // One deadline covers the whole group, so timeoutMs bounds all the waits together, taken in
    // start order.
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    std::vector<ProcessResult> results;
    for (size_t i = 0; i < m_processes.size(); ++i) {
        results.push_back(Collect(m_processes[i], deadline, m_outputs[i]));
    }
    return results;
}

bool PlantUnixLink(const std::string& target, const std::string& link) {
    const std::string unixTarget = UnixPath(target), unixLink = UnixPath(link);
    // Returns false outside Wine, where either path comes back empty.
    if (unixTarget.empty() || unixLink.empty()) return false;
    // Wine starts a Unix program as it starts a Windows one, though the
    // process it reports ends before ln has run: the link tells.
    RunUnix("Z:\\bin\\ln -s -n \"" + unixTarget + "\" \"" + unixLink + "\"");
    // Polls up to 100 times 100 ms, 10 s in all, until the link shows as a reparse point.
    for (int i = 0; i < 100; ++i) {
        const DWORD attributes = ::GetFileAttributesW(fw::Widen(link).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
        ::Sleep(100);
    }
    return false;
}
}  // namespace testing_support
