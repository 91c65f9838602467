#include "job/target/PdfTarget.h"

#include "seams/TestSeams.h"

#include "job/target/TargetName.h"
#include "framework/File.h"
#include "framework/Handles.h"
#include "framework/Text.h"

#include <cstdlib>
#include <cstring>

namespace {

// How long a refusal that another program's handle may soon lift is tried
// again, and the pause between attempts.
constexpr DWORD kRetryMs = 2000;
constexpr DWORD kRetryPauseMs = 100;

// The attributes a file keeps when it takes another's place; the rest
// (directory, compressed, encrypted, ...) SetFileAttributes cannot set.
constexpr DWORD kCarriedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Refusals another program's open handle causes, worth waiting for: a
// viewer or a virus scanner holding the target or the new file. Access
// denied is among them: on Windows a file whose deletion is pending, or one
// a scanner has just opened, refuses a rename that way for a moment (the
// read-only mark, which would never pass, is refused at once). A folder the
// user may not write costs only the wait before the message.
bool MayPass(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

bool IsNameTaken(DWORD error) {
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// Gives the finished file the attributes it is to have under its new name:
// those of the file it replaces, else none, so a new PDF is never hidden.
DWORD SetCarriedAttributes(const std::string& finished, DWORD targetAttributes) {
    DWORD attributes = targetAttributes == INVALID_FILE_ATTRIBUTES
                           ? 0
                           : targetAttributes & kCarriedAttributes;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    return ::SetFileAttributesW(fw::Widen(finished).c_str(), attributes) ? 0 : ::GetLastError();
}

enum class Naming { Replace, NeverReplace };

// One attempt; `settled` is set where waiting cannot change the answer.
DWORD TryToName(const std::string& finished, const std::string& target, Naming naming,
                bool& settled) {
    settled = false;
    if (const DWORD refused = seams::FinishedPdfNameRefusal()) return refused;
    const DWORD targetAttributes = ::GetFileAttributesW(fw::Widen(target).c_str());
    const bool exists = targetAttributes != INVALID_FILE_ATTRIBUTES;
    if (exists && naming == Naming::NeverReplace) return ERROR_FILE_EXISTS;
    // Windows refuses to replace a read-only file (or a folder); Wine would
    // replace it and drop the mark, so it is checked here.
    if (exists && (targetAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        settled = true;
        return ERROR_ACCESS_DENIED;
    }
    if (const DWORD error = SetCarriedAttributes(finished, exists ? targetAttributes
                                                                  : INVALID_FILE_ATTRIBUTES))
        return error;
    if (!exists) {
        // Without MOVEFILE_REPLACE_EXISTING: a file made under that name
        // since the look above is never replaced.
        return ::MoveFileExW(fw::Widen(finished).c_str(), fw::Widen(target).c_str(), 0) ? 0 : ::GetLastError();
    }
    // Merge errors are not ignored: a target whose security descriptor
    // cannot be carried over (no WRITE_DAC) is refused rather than replaced
    // by a PDF the folder's users could read; the finished PDF is then kept.
    if (::ReplaceFileW(fw::Widen(target).c_str(), fw::Widen(finished).c_str(), nullptr, 0, nullptr,
                       nullptr)) return 0;
    const DWORD error = ::GetLastError();
    // A target deleted between the look and the replace: the plain move.
    if (error == ERROR_FILE_NOT_FOUND && ::GetFileAttributesW(fw::Widen(target).c_str()) == INVALID_FILE_ATTRIBUTES)
        return ::MoveFileExW(fw::Widen(finished).c_str(), fw::Widen(target).c_str(), 0) ? 0 : ::GetLastError();
    return error;
}

DWORD NameWithRetry(const std::string& finished, const std::string& target, Naming naming) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        bool settled = false;
        const DWORD error = TryToName(finished, target, naming, settled);
        if (error == 0 || settled || !MayPass(error) || ::GetTickCount() - start >= kRetryMs)
            return error;
        ::Sleep(kRetryPauseMs);
    }
}

void Show(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(fw::Widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_HIDDEN)) return;
    const DWORD shown = attributes & kCarriedAttributes & ~FILE_ATTRIBUTE_HIDDEN;
    ::SetFileAttributesW(fw::Widen(path).c_str(), shown != 0 ? shown : FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

std::string FolderOfFullPath(const std::string& fullPath) {
    std::string folder = fw::FolderOf(fullPath);
    // "C:" alone names the drive's current folder, not its root.
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    return folder;
}

DWORD FindPdfFolder(const std::string& path, std::string& folder) {
    folder.clear();
    // A full path of MAX_PATH UTF-16 units or more is refused as too long:
    // the calls that name files take no longer one without a prefix that
    // switches off the checks of the name.
    wchar_t full[MAX_PATH] = {};
    wchar_t* namePart = nullptr;
    const DWORD length = ::GetFullPathNameW(fw::Widen(path).c_str(), MAX_PATH, full, &namePart);
    if (length == 0) return ::GetLastError();
    if (length >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
    folder = FolderOfFullPath(fw::Narrow(full));
    return folder.empty() ? ERROR_INVALID_NAME : 0;
}

CPdfTarget::~CPdfTarget() {
    if (!m_workPath.empty()) ::DeleteFileW(fw::Widen(m_workPath).c_str());
}

void CPdfTarget::Fail(const std::string& path, DWORD error, const char* action) {
    m_errorCode = error;
    m_error = fw::CFileException(path, error, action).what();
}

bool CPdfTarget::Create() {
    std::string folder;
    if (const DWORD error = FindPdfFolder(m_path, folder)) {
        Fail(m_path, error, "finding the folder of");
        return false;
    }
    // A name that is a folder's can never be the PDF's: said before the
    // engine runs, not after it as a name the finished PDF cannot take.
    const DWORD existing = ::GetFileAttributesW(fw::Widen(m_path).c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY)) {
        Fail(m_path, ERROR_ACCESS_DENIED, "creating");
        return false;
    }
    if (const DWORD error = CreateHiddenFileIn(folder, m_workPath)) {
        Fail(folder, error, "creating a file in");
        return false;
    }
    return true;
}

bool CPdfTarget::HoldsCompletePdf() const {
    if (m_workPath.empty()) return false;
    fw::FileHandle file(::CreateFileW(fw::Widen(m_workPath).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!file || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 5) return false;
    char head[5] = {};
    DWORD read = 0;
    if (!::ReadFile(file.Get(), head, sizeof head, &read, nullptr) || read != sizeof head ||
        std::memcmp(head, "%PDF-", sizeof head) != 0) {
        return false;
    }
    // Writers may put a line end and padding after the marker.
    char tail[1024] = {};
    const LONGLONG tailSize = size.QuadPart < 1024 ? size.QuadPart : 1024;
    LARGE_INTEGER at = {};
    at.QuadPart = size.QuadPart - tailSize;
    if (!::SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN) ||
        !::ReadFile(file.Get(), tail, static_cast<DWORD>(tailSize), &read, nullptr)) {
        return false;
    }
    const std::string end(tail, read);
    return end.find("%%EOF") != std::string::npos;
}

bool CPdfTarget::Commit() {
    if (const DWORD error = GiveFinishedPdfName(m_workPath, m_path)) {
        Fail(m_path, error, "replacing");
        return false;
    }
    m_workPath.clear();
    return true;
}

bool CPdfTarget::CommitAsNew() {
    DWORD error = 0;
    const std::string taken = CreateFirstFreePdf(m_path, [&](const std::string& candidate) {
        error = NameWithRetry(m_workPath, candidate, Naming::NeverReplace);
        if (error == 0) return CreateResult::Created;
        return IsNameTaken(error) ? CreateResult::Exists : CreateResult::Failed;
    });
    if (taken.empty()) {
        Fail(m_path, error, "creating");
        return false;
    }
    m_path = taken;
    m_workPath.clear();
    return true;
}

std::string CPdfTarget::Keep() {
    if (m_workPath.empty()) return std::string();
    Show(m_workPath);
    // Never under the PDF's own name, which is the one that was refused:
    // from "name (2).pdf" on, and never over an existing file. The seam is
    // not asked, so a test that refuses the name still sees the file kept.
    const std::string kept = CreateFirstFreePdf(m_path, [this](const std::string& candidate) {
        if (candidate == m_path) return CreateResult::Exists;
        if (::MoveFileExW(fw::Widen(m_workPath).c_str(), fw::Widen(candidate).c_str(), 0)) return CreateResult::Created;
        return IsNameTaken(::GetLastError()) ? CreateResult::Exists : CreateResult::Failed;
    });
    std::string where = kept.empty() ? m_workPath : kept;
    m_workPath.clear();
    return where;
}

DWORD CreateHiddenFileIn(const std::string& folder, std::string& path) {
    path.clear();
    // The name comes from GetTempFileNameW (which writes at most MAX_PATH
    // characters and fails for a folder too long to leave room for it); the
    // file is made here, hidden from its first moment, so nobody sees a
    // half-written PDF in the folder. Numbers start where the clock points,
    // so runs side by side seldom try the same ones.
    const DWORD first = ::GetTickCount() ^ (::GetCurrentProcessId() << 4);
    DWORD error = ERROR_FILE_EXISTS;
    for (DWORD step = 0; step < 0xFFFF && IsNameTaken(error); ++step) {
        const UINT unique = static_cast<UINT>((first + step) % 0xFFFF) + 1;
        wchar_t name[MAX_PATH] = {};
        if (::GetTempFileNameW(fw::Widen(folder).c_str(), L"~orv", unique, name) == 0) {
            return ::GetLastError();
        }
        fw::FileHandle file(::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (file) {
            path = fw::Narrow(name);
            return 0;
        }
        error = ::GetLastError();
    }
    return error;
}

DWORD GiveFinishedPdfName(const std::string& finished, const std::string& target) {
    return NameWithRetry(finished, target, Naming::Replace);
}
