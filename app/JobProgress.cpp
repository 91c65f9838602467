#include "app/JobProgress.h"

#include <cstdlib>

namespace {

constexpr size_t kKeptLineStart = 32;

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
}

void DscPageCounter::Feed(const char* data, size_t size) {
    // Runs while the engine waits: whole stretches between line ends are
    // taken at once, and of each line only its start is copied.
    const char* next = data;
    const char* const end = data + size;
    while (next < end) {
        const char* lineEnd = next;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
        if (lineEnd != next) {
            const size_t kept = m_lineStart.size();
            if (kept < kKeptLineStart) {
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
