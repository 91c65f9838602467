/*
 * Wraps a Win32 file handle for byte I/O. Open maps the flags onto CreateFileW's access and
 * disposition and keeps the path; Read, Write and SetLength work on that handle and turn a failed
 * call into a CFileException, whose text DescribeFileError builds from the path, the action and
 * the system's message for the error code. Close, which each Open also runs first, releases the
 * handle.
 */
#include "framework/File.h"

#include "framework/Text.h"

namespace fw {

namespace {

std::string DescribeFileError(const std::string& path, DWORD error, const char* action) {
    std::string text = "An error occurred while ";
    text += action;
    text += " '";
    text += path;
    text += "'.";
    wchar_t* system = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPWSTR>(&system), 0, nullptr);
    // FormatMessageW allocated the message because of FORMAT_MESSAGE_ALLOCATE_BUFFER; LocalMemory
    // frees it on every path out, including when Narrow throws.
    const LocalMemory owner(system);
    if (length > 0 && system) {
        text += "\n";
        text += Narrow(std::wstring(system, length));
    }
    return text;
}

}  // namespace

CFileException::CFileException(const std::string& path, DWORD error, const char* action)
    : std::runtime_error(DescribeFileError(path, error, action)), m_path(path), m_error(error) {}

bool CFile::Open(const std::string& path, unsigned flags) {
    Close();
    const bool write = (flags & modeWrite) != 0;
    const DWORD access = write ? GENERIC_WRITE : GENERIC_READ;
    // modeCreate empties an existing file or makes a new one; without it, a missing file makes
    // Open return false.
    const DWORD disposition = (flags & modeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE handle = ::CreateFileW(Widen(path).c_str(), access, FILE_SHARE_READ, nullptr,
                                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    m_handle.Reset(handle);
    m_path = path;
    return true;
}

size_t CFile::Read(void* buffer, size_t size) {
    DWORD read = 0;
    // ReadFile takes a DWORD count, so a request above 0x7FFFFFFF bytes is cut to that and comes
    // back as a short read.
    DWORD request = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
    if (!::ReadFile(m_handle.Get(), buffer, request, &read, nullptr)) {
        throw CFileException(m_path, ::GetLastError(), "reading");
    }
    return read;
}

void CFile::Write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
        DWORD written = 0;
        // A call that reports success but writes zero bytes throws too, so the loop cannot spin
        // without progress.
        if (!::WriteFile(m_handle.Get(), bytes, chunk, &written, nullptr) || written == 0) {
            throw CFileException(m_path, ::GetLastError(), "writing");
        }
        bytes += written;
        size -= written;
    }
}

void CFile::SetLength(unsigned long long length) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(length);
    if (!::SetFilePointerEx(m_handle.Get(), position, nullptr, FILE_BEGIN) ||
        !::SetEndOfFile(m_handle.Get())) {
        throw CFileException(m_path, ::GetLastError(), "writing");
    }
}

void CFile::Close() { m_handle.Reset(); }

}  // namespace fw
