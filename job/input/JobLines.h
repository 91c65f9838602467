// Streaming a job line by line and writing it back in blocks, so that the
// header steps cost the same memory for a job of any size or line length.
#pragma once

#include "framework/File.h"

#include <cstddef>
#include <string>
#include <vector>

// Reads a job as lines without ever holding a whole line, so that a line of
// any length costs no more memory than one block: each line is first seen
// as its head (at most `headLength` bytes of its text, enough to match every
// keyword the caller looks for), then the rest of its text passes through in
// pieces of at most one block, then its terminator. Lines end at LF, CR LF
// or a lone CR; a CR at the end of one block finds its LF at the start of
// the next.
class JobLineReader {
public:
    JobLineReader(fw::CFile& file, std::size_t blockSize, std::size_t headLength);
    JobLineReader(const JobLineReader&) = delete;
    JobLineReader& operator=(const JobLineReader&) = delete;

    // Starts the next line and reads its head; false when no byte is left.
    bool ReadHead();

    const std::string& Head() const { return m_head; }
    bool HeadStartsWith(const char* keyword) const;

    // Hands the rest of the line's text, after the head, to `take(data,
    // size)` in pieces, and reads the terminator.
    template <class Take>
    void ReadRest(Take&& take) {
        while (!m_lineEnded) {
            if (!Fill()) {
                m_lineEnded = true;
                break;
            }
            const std::size_t start = m_position;
            while (m_position < m_end && m_block[m_position] != '\r' &&
                   m_block[m_position] != '\n') {
                ++m_position;
            }
            if (m_position > start) take(&m_block[start], m_position - start);
            if (m_position < m_end) ReadTerminator();
        }
    }

    void SkipRest() {
        ReadRest([](const char*, std::size_t) {});
    }

    // The bytes that ended the line: "\n", "\r\n", "\r", or nothing at the
    // end of the file. Valid once the rest has been read.
    const std::string& Terminator() const { return m_terminator; }

    // Hands every byte not read yet to `take`, a block at a time.
    template <class Take>
    void ReadRemainder(Take&& take) {
        while (Fill()) {
            take(&m_block[m_position], m_end - m_position);
            m_position = m_end;
        }
    }

private:
    // Makes sure an unread byte is in the block; false at the end of the file.
    bool Fill();
    // At a CR or LF: takes it, and the LF that may follow a CR.
    void ReadTerminator();

    fw::CFile& m_file;
    std::vector<char> m_block;
    std::size_t m_headLength;
    std::size_t m_position = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    std::string m_head;
    std::string m_terminator;
    bool m_lineEnded = false;
};

// Gathers small writes into one block so that a header of many short lines
// does not cost one system call per piece; a piece of a block or more goes
// straight to the file. Flush must be called at the end: a destructor could
// not report a failed write.
class BlockWriter {
public:
    BlockWriter(fw::CFile& file, std::size_t blockSize);
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void Write(const char* data, std::size_t size);
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    void Flush();

private:
    fw::CFile& m_file;
    std::size_t m_capacity;
    std::vector<char> m_buffer;
};

// Copies the reader's current line (head, rest and terminator) to the writer.
void CopyLine(JobLineReader& reader, BlockWriter& writer);
