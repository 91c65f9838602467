#include "job/conversion/JobProgress.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kKeptLineStart = 32;

// True when a byte of the word is a CR or an LF: a byte equal to the one
// looked for leaves a zero byte after the XOR, which the subtraction borrows
// through into its top bit.
bool HasLineEnd(uint32_t word) {
    const uint32_t lf = word ^ 0x0A0A0A0Au;
    const uint32_t cr = word ^ 0x0D0D0D0Du;
    return ((((lf - 0x01010101u) & ~lf) | ((cr - 0x01010101u) & ~cr)) & 0x80808080u) != 0;
}

const char* FindLineEnd(const char* from, const char* end) {
    while (end - from >= 4) {
        uint32_t word;
        std::memcpy(&word, from, sizeof word);
        if (HasLineEnd(word)) break;
        from += 4;
    }
    while (from < end && *from != '\n' && *from != '\r') ++from;
    return from;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

void DscPageCounter::EndLine() {
    if (StartsWith(m_lineStart, "%%Page:")) {
        ++m_pages;
        m_inHeader = false;
    } else if (m_inHeader && StartsWith(m_lineStart, "%%Pages:")) {
        // "(atend)" and anything else that is no number read as 0.
        m_declaredPages = std::atoi(m_lineStart.c_str() + 8);
        if (m_declaredPages < 0) m_declaredPages = 0;
    } else if (StartsWith(m_lineStart, "%%EndComments")) {
        m_inHeader = false;
    }
    m_lineStart.clear();
    m_inLine = false;
}

void DscPageCounter::Feed(const char* data, size_t size) {
    // Runs while the engine waits: the line ends are found a word at a time,
    // and only a line that starts with '%' has its start copied.
    const char* next = data;
    const char* const end = data + size;
    while (next < end) {
        const char* lineEnd = FindLineEnd(next, end);
        if (lineEnd != next) {
            if (!m_inLine) {
                m_inLine = true;
                m_keepLine = *next == '%';
            }
            const size_t kept = m_lineStart.size();
            if (m_keepLine && kept < kKeptLineStart) {
                const size_t length = static_cast<size_t>(lineEnd - next);
                m_lineStart.append(next, length < kKeptLineStart - kept ? length : kKeptLineStart - kept);
            }
            m_lastWasCr = false;
        }
        if (lineEnd == end) break;
        // The LF of a CR LF pair ended nothing: the CR did.
        if (*lineEnd == '\r' || !m_lastWasCr) EndLine();
        m_lastWasCr = *lineEnd == '\r';
        next = lineEnd + 1;
    }
}

int ProgressPermille(const ProgressFigures& figures) {
    if (!figures.positionKnown || figures.jobBytes == 0) return 0;
    const unsigned long long read =
        figures.bytesRead < figures.jobBytes ? figures.bytesRead : figures.jobBytes;
    return static_cast<int>(read * 1000 / figures.jobBytes);
}

std::string ProgressText(const ProgressFigures& figures) {
    if (!figures.positionKnown) return "Creating the PDF...";
    std::string text;
    if (figures.pages > 0) {
        text = "Page " + std::to_string(figures.pages);
        if (figures.declaredPages >= figures.pages) {
            text += " of " + std::to_string(figures.declaredPages);
        }
        text += ", ";
    }
    return text + std::to_string(ProgressPermille(figures) / 10) + "% of the job read";
}
