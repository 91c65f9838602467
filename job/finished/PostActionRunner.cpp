#include "job/finished/PostActionRunner.h"

#include "framework/Handles.h"
#include "framework/Text.h"
#include "job/finished/MapiWide.h"
#include "res/resource.h"

#include <mapi.h>
#include <shellapi.h>

#include <cstddef>
#include <utility>

namespace {

ShellExecuteFunction g_shellExecute = &::ShellExecuteW;

// Each text handed to the mail client lives in a buffer of this size: 263
// characters (UTF-16 units for the wide call, bytes for the ANSI one) and
// the terminator.
constexpr std::size_t kMailTextSize = 264;

using SendMailWide = ULONG(WINAPI*)(LHANDLE, ULONG_PTR, MapiMessageWide*, FLAGS, ULONG);

bool Accepted(ULONG result) {
    // A cancelled compose window and a failed logon count as done.
    return result == SUCCESS_SUCCESS || result == MAPI_USER_ABORT || result == MAPI_E_LOGIN_FAILURE;
}

// The short (8.3) form of a path, which names the same file in ASCII;
// empty when the file system gives none that fits the buffer.
std::wstring ShortPathOf(const std::string& path) {
    wchar_t shortPath[kMailTextSize] = {};  // a longer short form is not used
    const DWORD length = ::GetShortPathNameW(fw::Widen(path).c_str(), shortPath, kMailTextSize);
    return length == 0 || length >= kMailTextSize ? std::wstring() : std::wstring(shortPath, length);
}

bool SendWide(SendMailWide sendMail, HWND owner, const std::string& path, const std::string& note) {
    // The system's wide call hands a mail client that knows only the ANSI
    // one the path in the code page: where the path does not fit it, the
    // file is named by its short form, which fits any code page; the
    // attachment keeps its real name.
    std::wstring fileName = fw::Widen(path);
    std::string ansi;
    std::wstring pathName = fw::Utf8ToAnsiExact(path, ansi) ? fileName : ShortPathOf(path);
    if (pathName.empty()) pathName = fileName;
    std::wstring subject = fw::Widen(note);
    // A text too long for its buffer is refused, nothing is sent: a cut
    // path would name another file, or none.
    if (pathName.size() >= kMailTextSize || fileName.size() >= kMailTextSize ||
        subject.size() >= kMailTextSize) {
        return false;
    }

    MapiFileDescWide attachment = {};
    attachment.nPosition = static_cast<ULONG>(-1);
    attachment.lpszPathName = &pathName[0];
    attachment.lpszFileName = &fileName[0];
    MapiMessageWide message = {};
    message.lpszSubject = &subject[0];
    message.nFileCount = 1;
    message.lpFiles = &attachment;
    return Accepted(sendMail(0, reinterpret_cast<ULONG_PTR>(owner), &message,
                             MAPI_LOGON_UI | MAPI_DIALOG, 0));
}

// The path in the ANSI code page, for a mail system that has only the
// ANSI call: the path itself where every character fits, else its short
// (8.3) form, which names the same file in ASCII; empty when neither fits.
std::string AnsiPathFor(const std::string& path) {
    std::string ansi;
    if (fw::Utf8ToAnsiExact(path, ansi)) return ansi;
    const std::wstring shortPath = ShortPathOf(path);
    if (shortPath.empty()) return std::string();
    return fw::Utf8ToAnsiExact(fw::Narrow(shortPath), ansi) ? ansi : std::string();
}

bool SendAnsi(LPMAPISENDMAIL sendMail, HWND owner, const std::string& path,
              const std::string& note) {
    const std::string ansiPath = AnsiPathFor(path);
    std::string ansiNote;
    if (ansiPath.empty() || !fw::Utf8ToAnsiExact(note, ansiNote)) return false;
    if (ansiPath.size() >= kMailTextSize || ansiNote.size() >= kMailTextSize) return false;

    char pathName[kMailTextSize] = {};
    char fileName[kMailTextSize] = {};
    char subject[kMailTextSize] = {};
    ansiPath.copy(pathName, kMailTextSize - 1);
    ansiPath.copy(fileName, kMailTextSize - 1);
    ansiNote.copy(subject, kMailTextSize - 1);

    // Position -1: the mail client places the attachment. The full path is
    // also the attachment's name.
    MapiFileDesc attachment = {};
    attachment.nPosition = static_cast<ULONG>(-1);
    attachment.lpszPathName = pathName;
    attachment.lpszFileName = fileName;

    MapiMessage message = {};
    message.lpszSubject = subject;
    message.nFileCount = 1;
    message.lpFiles = &attachment;
    return Accepted(sendMail(0, reinterpret_cast<ULONG_PTR>(owner), &message,
                             MAPI_LOGON_UI | MAPI_DIALOG, 0));
}

}  // namespace

ShellExecuteFunction ReplaceShellExecute(ShellExecuteFunction replacement) {
    return std::exchange(g_shellExecute, replacement ? replacement : &::ShellExecuteW);
}

void OpenDocument(const std::string& path) {
    g_shellExecute(nullptr, L"open", fw::Widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void OpenContainingFolder(const std::string& path) {
    const std::wstring parameters = L"/e,/select,\"" + fw::Widen(path) + L"\"";
    g_shellExecute(nullptr, L"open", L"explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

bool SendMailWithAttachment(HWND owner, const std::string& path, const std::string& note) {
    if (path.empty() || !owner || !::IsWindow(owner)) return false;

    // The library stays loaded for the rest of the process: a mail client may
    // keep running code of its own from it after the call has returned.
    const HMODULE mapi = ::LoadLibraryW(L"MAPI32.DLL");
    if (!mapi) return false;
    // The wide call where the mail system has it: any path, any subject.
    if (const auto sendWide = fw::FindExport<SendMailWide>(mapi, "MAPISendMailW")) {
        return SendWide(sendWide, owner, path, note);
    }
    const auto sendMail = fw::FindExport<LPMAPISENDMAIL>(mapi, "MAPISendMail");
    return sendMail && SendAnsi(sendMail, owner, path, note);
}

bool RunPostAction(int actionId, HWND owner, const std::string& pdfPath) {
    switch (actionId) {
    case IDC_OPEN:
        OpenDocument(pdfPath);
        return true;
    case IDC_OPEN_FOLDER:
        OpenContainingFolder(pdfPath);
        return true;
    case IDC_EMAIL_TO:
        if (!owner) return false;
        SendMailWithAttachment(owner, pdfPath, "Please see attachment for more infomation!");
        return true;
    default:
        return true;
    }
}
