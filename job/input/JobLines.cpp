/*
 * Reads a job line by line through one fixed block and writes it back through another. ReadHead
 * must start each line, and ReadRest, SkipRest or CopyLine must finish it before the next
 * ReadHead, since the position in the block carries over from line to line.
 */
#include "job/input/JobLines.h"

#include <cstring>

JobLineReader::JobLineReader(fw::CFile& file, std::size_t blockSize, std::size_t headLength)
    : m_file(file), m_block(blockSize > 0 ? blockSize : 1), m_headLength(headLength) {}

bool JobLineReader::ReadHead() {
    m_head.clear();
    m_terminator.clear();
    m_lineEnded = false;
    if (!Fill()) return false;
    while (m_head.size() < m_headLength) {
        if (!Fill()) {
            // Input that ends mid-line ends the line with an empty terminator.
            m_lineEnded = true;
            break;
        }
        const char byte = m_block[m_position];
        if (byte == '\r' || byte == '\n') {
            // A head that fills up before a line break leaves the break for ReadRest to find.
            ReadTerminator();
            break;
        }
        m_head.push_back(byte);
        ++m_position;
    }
    return true;
}

bool JobLineReader::HeadStartsWith(const char* keyword) const {
    const std::size_t length = std::strlen(keyword);
    return m_head.size() >= length && std::memcmp(m_head.data(), keyword, length) == 0;
}

bool JobLineReader::Fill() {
    if (m_position < m_end) return true;
    if (m_atEnd) return false;
    m_position = 0;
    m_end = m_file.Read(m_block.data(), m_block.size());
    // A read of no bytes is taken as the end, and later calls return false without reading again.
    m_atEnd = m_end == 0;
    return !m_atEnd;
}

void JobLineReader::ReadTerminator() {
    const char byte = m_block[m_position++];
    m_terminator.push_back(byte);
    // Fill may load the next block here, so a CR LF split across two blocks still makes one
    // terminator.
    if (byte == '\r' && Fill() && m_block[m_position] == '\n') {
        m_terminator.push_back('\n');
        ++m_position;
    }
    m_lineEnded = true;
}

BlockWriter::BlockWriter(fw::CFile& file, std::size_t blockSize)
    : m_file(file), m_capacity(blockSize > 0 ? blockSize : 1) {
    m_buffer.reserve(m_capacity);
}

void BlockWriter::Write(const char* data, std::size_t size) {
    // E.g. with capacity 4 and 3 bytes buffered, a 2-byte write flushes the 3 and buffers the 2,
    // while a 5-byte write flushes and goes straight to the file.
    if (m_buffer.size() + size > m_capacity) {
        Flush();
        if (size >= m_capacity) {
            m_file.Write(data, size);
            return;
        }
    }
    m_buffer.insert(m_buffer.end(), data, data + size);
}

void BlockWriter::Flush() {
    if (m_buffer.empty()) return;
    m_file.Write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void CopyLine(JobLineReader& reader, BlockWriter& writer) {
    writer.Write(reader.Head());
    reader.ReadRest([&writer](const char* data, std::size_t size) { writer.Write(data, size); });
    writer.Write(reader.Terminator());
}
