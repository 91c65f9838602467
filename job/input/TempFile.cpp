/*
 * Makes and cleans up temporary files whose names carry the id of the process that made them.
 * CreateTempFilePath builds each name from that id and a per-process counter, and
 * ProcessIdFromTempName reads the id back. DeleteLeftoverTempFiles uses it with ProcessRuns to
 * delete only the files whose process is gone.
 */
#include "job/input/TempFile.h"

#include "framework/Text.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kPrefix[] = "~orv";
constexpr char kSuffix[] = ".tmp";

// The temporary folder with its trailing backslash; empty when it cannot
// be had or does not fit the buffer (then nothing is made there).
std::string TempFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    // GetTempPathW returns the size it needs when the buffer is too small, so a length above
    // MAX_PATH means the folder did not fit.
    if (length == 0 || length > MAX_PATH) return std::string();
    return fw::Narrow(folder);
}

bool ProcessRuns(DWORD processId) {
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process) {
        // A zero-timeout wait that times out means the process has not ended, since the handle of
        // an exited process is signalled.
        const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
        ::CloseHandle(process);
        return running;
    }
    // Refused access still means a process of that id exists.
    return ::GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace

bool CreateTempFilePath(std::string& path) {
    const std::string folder = TempFolder();
    if (folder.empty()) return false;
    static std::atomic<unsigned> counter{0};
    const DWORD processId = ::GetCurrentProcessId();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40] = {};  // "~orv" + 8 + "_" + 8 + ".tmp": 25 characters at most
        std::snprintf(name, sizeof name, "%s%lx_%x%s", kPrefix,
                      static_cast<unsigned long>(processId), counter++, kSuffix);
        const std::string candidate = folder + name;
        // The counter only grows, so a later attempt would be no shorter and the search ends here.
        if (fw::Utf16Length(candidate) >= MAX_PATH) return false;
        // CREATE_NEW fails on an existing file, so a name left by another run is passed over
        // rather than reused.
        HANDLE file = ::CreateFileW(fw::Widen(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            path = candidate;
            return true;
        }
        const DWORD error = ::GetLastError();
        // Only a name clash earns another try; any other failure ends the search.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

bool ProcessIdFromTempName(const std::string& name, DWORD& processId) {
    const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
    if (name.size() <= prefix + suffix || name.compare(0, prefix, kPrefix) != 0) return false;
    if (!fw::EqualsIgnoringAsciiCase(name.substr(name.size() - suffix), kSuffix)) return false;
    const std::string middle = name.substr(prefix, name.size() - prefix - suffix);
    const size_t underscore = middle.find('_');
    // The id part must be one to eight hex digits, and a counter part must follow the underscore.
    if (underscore == 0 || underscore == std::string::npos || underscore > 8) return false;
    if (underscore + 1 == middle.size()) return false;
    unsigned long value = 0;
    for (size_t i = 0; i < middle.size(); ++i) {
        if (i == underscore) continue;
        const char c = middle[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
        // Only the digits before the underscore feed the id, e.g. "1a2b_3" gives 0x1a2b; the
        // counter digits are only checked to be hex.
        if (i < underscore) value = value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    processId = static_cast<DWORD>(value);
    return true;
}

int DeleteLeftoverTempFiles(const std::string& folderGiven) {
    std::string folder = folderGiven.empty() ? TempFolder() : folderGiven;
    if (folder.empty()) return 0;
    if (folder.back() != '\\') folder += '\\';
    WIN32_FIND_DATAW found;
    // The pattern can match names that are not ours, and ProcessIdFromTempName then rejects them.
    HANDLE search = ::FindFirstFileW(fw::Widen(folder + kPrefix + "*" + kSuffix).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int deleted = 0;
    const DWORD self = ::GetCurrentProcessId();
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        DWORD owner = 0;
        const std::string name = fw::Narrow(found.cFileName);
        if (!ProcessIdFromTempName(name, owner)) continue;
        // Files of this process, of any process still running and of any process that refused
        // access are kept.
        if (owner == self || ProcessRuns(owner)) continue;
        // A delete that fails, as for a file still open elsewhere, is not counted, and the search
        // goes on.
        if (::DeleteFileW(fw::Widen(folder + name).c_str())) ++deleted;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return deleted;
}
