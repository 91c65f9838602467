// The actions after a PDF has been created: open it, show it selected in
// Explorer, or hand it to the mail client as an attachment. Each is fire and
// forget; nothing here shows a message.
#pragma once

#include <windows.h>

#include <string>

// The shell's "open" on the path, with no owner window.
void OpenDocument(const std::string& path);
// Explorer with the path selected: explorer.exe /e,/select,"<path>".
void OpenContainingFolder(const std::string& path);

// Starts the mail client's compose window (Simple MAPI, MAPI32.DLL) with the
// path as the one attachment and `note` as the subject, owned by `owner`.
// MAPISendMailW where the mail system has it; else MAPISendMail with the
// path in the ANSI code page. Either way a path that does not fit the code
// page is named by its short (8.3) form (the system hands a mail client
// that knows only the ANSI call the path in that code page); the wide
// call's attachment keeps the full name. True when the client accepted, the user
// cancelled, or the logon failed; false for an empty path, an owner that is
// no window, a path or note longer than 263 characters (UTF-16 units for the
// wide call, bytes for the ANSI one), a path the ANSI call cannot name, a
// missing MAPI32.DLL or send function, or any other result of the call.
bool SendMailWithAttachment(HWND owner, const std::string& path, const std::string& note);

// Runs the "After creating:" action `actionId` (IDC_OPEN, IDC_OPEN_FOLDER,
// IDC_EMAIL_TO; any other does nothing) on the PDF. The mail window needs
// someone to send it: without an `owner` window (a run nobody watches)
// "EMail to" is not started and false is returned, for the caller to say so.
bool RunPostAction(int actionId, HWND owner, const std::string& pdfPath);

// The shell call behind OpenDocument and OpenContainingFolder: ShellExecuteW
// unless replaced, so that tests can see the exact values passed. Returns the
// function in use before; a null replacement restores ShellExecuteW.
using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
ShellExecuteFunction ReplaceShellExecute(ShellExecuteFunction replacement);
