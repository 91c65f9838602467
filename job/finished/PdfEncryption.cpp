#include "job/finished/PdfEncryption.h"

#include "job/target/PdfTarget.h"
#include "framework/File.h"
#include "framework/Handles.h"
#include "framework/Text.h"
#include "settings/ArchiveOptions.h"
#include "settings/Ini.h"

#include <windows.h>

#include <qpdf/qpdf-c.h>

#include <algorithm>
#include <exception>

namespace {

// The "-dPermissions" bits (value 1 << shift) as libqpdf's revision 6 call
// takes them, one flag per permission.
constexpr std::uint32_t kPrint = 1u << 2;
constexpr std::uint32_t kModify = 1u << 3;
constexpr std::uint32_t kCopy = 1u << 4;
constexpr std::uint32_t kAnnotate = 1u << 5;
constexpr std::uint32_t kFillForms = 1u << 8;
constexpr std::uint32_t kExtractForAccessibility = 1u << 9;
constexpr std::uint32_t kAssemble = 1u << 10;
constexpr std::uint32_t kHighQualityPrint = 1u << 11;

QPDF_BOOL Has(std::uint32_t bits, std::uint32_t bit) { return (bits & bit) ? QPDF_TRUE : QPDF_FALSE; }

// Printing at all needs the print bit; the high-quality bit alone allows
// nothing, as readers treat it.
qpdf_r3_print_e PrintLevel(std::uint32_t bits) {
    if (!(bits & kPrint)) return qpdf_r3p_none;
    return (bits & kHighQualityPrint) ? qpdf_r3p_full : qpdf_r3p_low;
}

// Owns one libqpdf handle; libqpdf reports errors as values, never throws
// out of its C interface.
class QpdfHandle {
public:
    QpdfHandle() : m_data(qpdf_init()) {
        // Errors are read here and shown by the caller, never printed.
        qpdf_silence_errors(m_data);
        qpdf_set_suppress_warnings(m_data, QPDF_TRUE);
    }
    ~QpdfHandle() { qpdf_cleanup(&m_data); }
    QpdfHandle(const QpdfHandle&) = delete;
    QpdfHandle& operator=(const QpdfHandle&) = delete;
    qpdf_data Get() const { return m_data; }
    std::string ErrorText() const {
        if (!qpdf_has_error(m_data)) return "the PDF could not be encrypted";
        return qpdf_get_error_full_text(m_data, qpdf_get_error(m_data));
    }

private:
    qpdf_data m_data;
};

// Writes `size` bytes to the open file, in pieces WriteFile can take.
DWORD WriteAll(HANDLE file, const unsigned char* data, size_t size) {
    const size_t kPiece = 1 << 20;
    while (size > 0) {
        const DWORD piece = static_cast<DWORD>(std::min(size, kPiece));
        DWORD written = 0;
        if (!::WriteFile(file, data, piece, &written, nullptr)) return ::GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        data += written;
        size -= written;
    }
    return 0;
}

// libqpdf reads `workPath` and writes it encrypted into the file at
// `encryptedPath`. Its handle, which keeps `workPath` open, is closed on
// return, so that the work file can then be replaced.
bool WriteEncrypted(const std::string& workPath, const Aes256Protection& protection,
                    const std::string& encryptedPath, std::string& error) {
    QpdfHandle qpdf;
    // libqpdf opens files by UTF-8 names on Windows.
    if (qpdf_read(qpdf.Get(), workPath.c_str(), nullptr) & QPDF_ERRORS) {
        error = qpdf.ErrorText();
        return false;
    }
    // Written to memory, then into our own file, made hidden in the PDF's
    // folder as the engine's is.
    if (qpdf_init_write_memory(qpdf.Get()) & QPDF_ERRORS) {
        error = qpdf.ErrorText();
        return false;
    }
    const std::uint32_t bits = protection.permissions;
    qpdf_set_r6_encryption_parameters2(
        qpdf.Get(), protection.userPassword.c_str(), protection.ownerPassword.c_str(), Has(bits, kExtractForAccessibility),
        Has(bits, kCopy), Has(bits, kAssemble), Has(bits, kAnnotate), Has(bits, kFillForms),
        Has(bits, kModify), PrintLevel(bits), QPDF_TRUE);
    if (qpdf_write(qpdf.Get()) & QPDF_ERRORS) {
        error = qpdf.ErrorText();
        return false;
    }
    fw::FileHandle file(::CreateFileW(fw::Widen(encryptedPath).c_str(), GENERIC_WRITE, 0, nullptr,
                                      TRUNCATE_EXISTING, FILE_ATTRIBUTE_HIDDEN, nullptr));
    const DWORD code = file ? WriteAll(file.Get(), qpdf_get_buffer(qpdf.Get()),
                                       qpdf_get_buffer_length(qpdf.Get()))
                            : ::GetLastError();
    if (code != 0) error = fw::CFileException(encryptedPath, code, "writing").what();
    return code == 0;
}

bool Encrypt(const std::string& workPath, const Aes256Protection& protection,
             std::string& error) {
    const std::string folder = FolderOfFullPath(workPath);
    std::string encryptedPath;
    if (const DWORD code = CreateHiddenFileIn(folder, encryptedPath)) {
        error = fw::CFileException(folder, code, "creating a file in").what();
        return false;
    }
    bool done = WriteEncrypted(workPath, protection, encryptedPath, error);
    // The encrypted file takes the work file's name: the unencrypted PDF is
    // replaced in the same step.
    if (done && !::MoveFileExW(fw::Widen(encryptedPath).c_str(), fw::Widen(workPath).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error = fw::CFileException(workPath, ::GetLastError(), "replacing").what();
        done = false;
    }
    if (!done) ::DeleteFileW(fw::Widen(encryptedPath).c_str());
    return done;
}

}  // namespace

bool UsesAes256(const SettingReader& read) {
    if (read("option", "set password") == "false") return false;
    if (!StoredLevelIsAes256(read("command", "-dKeyLength"), read("option", "encryption")))
        return false;
    if (PdfaPart(read("option", "pdfa")) != 0) return false;
    return !read("command", "-sOwnerPassword").empty() || !read("command", "-sUserPassword").empty();
}

Aes256Protection StoredAes256Protection(const SettingReader& read) {
    Aes256Protection protection;
    protection.userPassword = read("command", "-sUserPassword");
    protection.ownerPassword = read("command", "-sOwnerPassword");
    protection.permissions = ParsePermissions(read("command", "-dPermissions"));
    return protection;
}

bool EncryptPdfAes256(const std::string& workPath, const Aes256Protection& protection,
                      std::string& error) {
    try {
        return Encrypt(workPath, protection, error);
    } catch (const std::exception& failure) {
        error = std::string("The PDF could not be encrypted: ") + failure.what();
    } catch (...) {
        error = "The PDF could not be encrypted.";
    }
    return false;
}
