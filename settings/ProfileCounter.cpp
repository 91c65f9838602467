/*
 * Hands out per-profile counter numbers, and carries them across a rename, by holding the counter
 * file with no sharing for a whole read, change and write. OpenAlone gets that exclusive handle
 * and retries on sharing violations until a deadline. ReadAll loads the file, refusing anything
 * over 1 MiB. WriteAll rewrites the file from its start, truncates it and flushes it.
 * NextProfileCounter and RenamedCounterText parse and rebuild the text, so each public function
 * opens, reads, transforms and writes through one handle.
 */
#include "settings/ProfileCounter.h"

#include "framework/Handles.h"
#include "framework/Text.h"
#include "settings/CounterFile.h"

#include <windows.h>

namespace {

constexpr DWORD kRetryMilliseconds = 5;
constexpr LONGLONG kMaxCounterFileBytes = 1 << 20;

// Opens (or makes) the file for this process alone; waits while another
// process has it open.
fw::FileHandle OpenAlone(const std::wstring& path, unsigned long waitMilliseconds) {
    // GetTickCount64 does not wrap, so the deadline comparison holds; a wait of 0 still gives
    // exactly one attempt.
    const ULONGLONG deadline = ::GetTickCount64() + waitMilliseconds;
    for (;;) {
        fw::FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Only a sharing violation is retried; any other failure, such as a missing folder or
        // denied access, returns the invalid handle at once, as a success returns the open one.
        if (file || ::GetLastError() != ERROR_SHARING_VIOLATION || ::GetTickCount64() >= deadline) {
            return file;
        }
        ::Sleep(kRetryMilliseconds);
    }
}

bool ReadAll(HANDLE file, std::string& bytes) {
    LARGE_INTEGER size = {};
    // The size is checked before anything is read, so a large foreign file is never loaded; the
    // limit also keeps each remaining count within the DWORD passed to ReadFile.
    if (!::GetFileSizeEx(file, &size) || size.QuadPart > kMaxCounterFileBytes) return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        // Zero bytes read before the expected size means the file shrank; failing here keeps the
        // loop from spinning forever.
        if (!::ReadFile(file, &bytes[done], static_cast<DWORD>(bytes.size() - done), &read, nullptr) ||
            read == 0) {
            return false;
        }
        done += read;
    }
    return true;
}

// Replaces the file's whole content with `bytes` and flushes it to disk.
bool WriteAll(HANDLE file, const std::string& bytes) {
    LARGE_INTEGER start = {};
    // Rewinds because ReadAll left the pointer at the end; SetEndOfFile then drops whatever the
    // old, longer content had past the new bytes.
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(bytes.size() - done);
        if (!::WriteFile(file, bytes.data() + done, size, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return ::SetEndOfFile(file) && ::FlushFileBuffers(file);
}

}  // namespace

std::optional<std::uint64_t> TakeProfileCounter(const std::string& counterPath, const std::string& profile,
                                                unsigned long waitMilliseconds) {
    // The handle stays open from read to write, so no other process can take the same number in
    // between.
    const fw::FileHandle file = OpenAlone(fw::Widen(counterPath), waitMilliseconds);
    if (!file) return std::nullopt;
    std::string bytes;
    if (!ReadAll(file.Get(), bytes)) return std::nullopt;
    const std::optional<CounterStep> step = NextProfileCounter(bytes, profile);
    // The number is returned only after WriteAll has flushed it, so a failure at any earlier point
    // hands out no number at all.
    if (!step || !WriteAll(file.Get(), step->fileBytes)) return std::nullopt;
    return step->number;
}

std::string CounterFilePath(const std::string& settingsFolder) {
    // Example: "C:\S\" and "C:\S" both give "C:\S\counter.txt"; an empty folder gives
    // "\counter.txt".
    if (!settingsFolder.empty() && settingsFolder.back() == '\\') return settingsFolder + "counter.txt";
    return settingsFolder + "\\counter.txt";
}

bool MoveProfileCounter(const std::string& counterPath, const std::string& from, const std::string& to,
                        unsigned long waitMilliseconds) {
    // A missing file has nothing to move: none is made for it.
    if (::GetFileAttributesW(fw::Widen(counterPath).c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    const fw::FileHandle file = OpenAlone(fw::Widen(counterPath), waitMilliseconds);
    if (!file) return false;
    std::string bytes;
    if (!ReadAll(file.Get(), bytes)) return false;
    const std::optional<std::string> moved = RenamedCounterText(bytes, from, to);
    // A nullopt from RenamedCounterText counts as nothing to move, so the file is left untouched
    // and the call still reports success.
    return !moved || WriteAll(file.Get(), *moved);
}
