// The C runtime's file descriptors, which the engine shares with us (it
// opens its files with fopen in the same msvcrt.dll): finding the engine's
// descriptor of a file, and closing the files it left open, so that they
// can be deleted (after an interrupted run, or when the session ends under
// a running engine).
#pragma once

#include <windows.h>

#include <bitset>
#include <functional>
#include <string>
#include <vector>

// Descriptors past the runtime's first block of 32 are not looked at:
// asking for one it never allocated is an error on some runtimes, and the
// runtime hands out the lowest free descriptor while the engine opens only
// a few files.
constexpr int kFirstRuntimeDescriptor = 3;
constexpr int kRuntimeDescriptorCount = 32;

// Calls `visit(fd, handle)` for every open descriptor of a disk file, in
// order, until it returns false. The handle is the runtime's, not ours to
// close.
void ForEachRuntimeDiskFile(const std::function<bool(int fd, HANDLE handle)>& visit);

// Whether `handle` is open on the file of `identity` (volume and file index).
bool IsSameFile(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& identity);

// Closes the descriptors that have one of `paths` open. Returns how many.
int CloseRuntimeDescriptorsOf(const std::vector<std::string>& paths);

// Closes the descriptors of files in `folder` and deletes those files.
// Returns how many it deleted.
int DeleteRuntimeFilesIn(const std::string& folder);

class CRuntimeDescriptors {
public:
    // Notes which descriptors are open now.
    CRuntimeDescriptors();
    // Closes every descriptor opened since; returns how many.
    int CloseOpenedSince() const;

private:
    static std::bitset<kRuntimeDescriptorCount> OpenNow();

    std::bitset<kRuntimeDescriptorCount> m_before;
};
