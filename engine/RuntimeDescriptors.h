// The C runtime's file descriptors, which the engine shares with us (it
// opens its files with fopen in the same msvcrt.dll). After an interrupted
// run, the files the engine left open are closed through them, so that the
// files can be deleted.
#pragma once

#include <bitset>

class CRuntimeDescriptors {
public:
    // Notes which descriptors are open now.
    CRuntimeDescriptors();
    // Closes every descriptor opened since; returns how many.
    int CloseOpenedSince() const;

    // Descriptors past the runtime's first block of 32 are not looked at:
    // asking for one it never allocated is an error on some runtimes, and
    // the engine opens only a few files.
    static constexpr int kFirst = 3;
    static constexpr int kCount = 32;

private:
    static std::bitset<kCount> OpenNow();

    std::bitset<kCount> m_before;
};
