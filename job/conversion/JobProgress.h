// How far a conversion has come, from what the engine really did: how much
// of the job file it has read, and how many of the job's pages (its DSC
// "%%Page:" comments) lie in that part. Plain logic; the window shows it.
#pragma once

#include <cstddef>
#include <string>

// Counts "%%Page:" lines in a job fed in pieces of any size, and keeps the
// header's "%%Pages: N" (0 when it is missing or "(atend)").
class DscPageCounter {
public:
    void Feed(const char* data, size_t size);
    int Pages() const { return m_pages; }
    int DeclaredPages() const { return m_declaredPages; }

private:
    void EndLine();

    // The start of the current line, enough to tell its keyword and number;
    // the rest of a longer line is not kept.
    std::string m_lineStart;
    bool m_inLine = false;    // a byte of the current line has been seen
    bool m_keepLine = false;  // and it was '%', so the line may be a comment
    bool m_lastWasCr = false;
    bool m_inHeader = true;
    int m_pages = 0;
    int m_declaredPages = 0;
};

struct ProgressFigures {
    bool positionKnown = false;     // the engine's place in the job was found
    unsigned long long bytesRead = 0;
    unsigned long long jobBytes = 0;
    int pages = 0;                  // pages the engine has reached
    int declaredPages = 0;          // the job's own count, 0 when unknown
};

// The progress bar's position, 0 to 1000: the share of the job read.
int ProgressPermille(const ProgressFigures& figures);

// The line under the bar, for example "Page 1234 of 5000, 24% of the job
// read", "Page 12, 3% of the job read" or "40% of the job read".
std::string ProgressText(const ProgressFigures& figures);
