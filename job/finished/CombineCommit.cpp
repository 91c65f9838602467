/*
 * Combines the target's existing PDF and its work file into a new hidden file in the same folder.
 * On success that file is given the target's name; on any failure it is deleted.
 * StoredNewPdfPassword gives the password the new PDF was protected with.
 */
#include "job/finished/CombineCommit.h"

#include "framework/File.h"
#include "framework/Text.h"
#include "job/finished/PdfEncryption.h"
#include "job/target/PdfTarget.h"
#include "settings/ArchiveOptions.h"

#include <windows.h>

CombineResult CommitCombined(CPdfTarget& target, Placement placement, const std::string& existingPassword,
                             const std::string& newPassword) {
    CombineResult result;
    const std::string folder = FolderOfFullPath(target.Path());
    std::string combinedPath;
    // A nonzero code is the failure; nothing is combined then.
    if (const DWORD code = CreateHiddenFileIn(folder, combinedPath)) {
        result.error = fw::CFileException(folder, code, "creating a file in").what();
        return result;
    }
    CombineRequest request;
    request.existingPath = target.Path();
    request.existingPassword = existingPassword;
    request.newPath = target.WorkPath();
    request.newPassword = newPassword;
    request.placement = placement;
    request.outputPath = combinedPath;
    result = CombinePdfs(request);
    if (result.ok) {
        // A failed rename turns a good combine into a failure that names the target.
        if (const DWORD code = GiveFinishedPdfName(combinedPath, target.Path())) {
            result.ok = false;
            result.error = fw::CFileException(target.Path(), code, "replacing").what();
        }
    }
    // This covers both a failed combine and a failed rename. The work file is not touched.
    if (!result.ok) ::DeleteFileW(fw::Widen(combinedPath).c_str());
    return result;
}

std::string StoredNewPdfPassword(const SettingReader& read) {
    // PDF/A output or passwords set off mean no password.
    if (read("option", "set password") == "false" || PdfaPart(read("option", "pdfa")) != 0) return std::string();
    std::string password = read("command", "-sOwnerPassword");
    if (password.empty()) password = read("command", "-sUserPassword");
    // Returned as it is when it is empty, when AES-256 took UTF-8, or when it is ASCII, whose
    // bytes are the same either way.
    if (password.empty() || UsesAes256(read) || fw::IsAscii(password)) return password;
    std::string bytes;
    // When the password does not convert exactly to the ANSI code page, the UTF-8 bytes are
    // returned.
    return fw::Utf8ToAnsiExact(password, bytes) ? bytes : password;
}
