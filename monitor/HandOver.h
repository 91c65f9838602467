// How a print job is handed to the application: the command line the port
// monitor starts it with. Plain logic; the monitor does the Win32 side.
#pragma once

#include "job/target/TargetName.h"
#include "monitor/PortBinding.h"

#include <cstddef>
#include <string>

namespace orvmon {

// The name the PDF is proposed under: the spooler's document name (UTF-8)
// without a document extension the printing program added ("letter.txt":
// WithoutDocumentExtension), cleaned as silent mode cleans titles, at most kMaxTitleNameCharacters
// characters (a longer name is cut at a character boundary). Empty when
// nothing usable is left; the application then names the PDF itself.
std::string ProposedPdfName(const std::string& documentName);

// One argument quoted by the rules the application splits its command line
// by (CommandLineToArgvW): in double quotes, a quote inside escaped with a
// backslash, and the backslashes before a quote (or before the closing one)
// doubled, so that the argument arrives exactly.
std::wstring QuotedArgument(const std::wstring& argument);

// "<app>" <extra> "-sOutputFile=<name>" "-sDocumentName=<document>": the
// application's path quoted, the extra arguments from the monitor's key as
// they stand (the administrator wrote them), the proposed name and the
// spooler's document name (control characters become blanks) each quoted
// with QuotedArgument. No -sOutputFile= when `name` is empty, no
// -sDocumentName= when `document` is.
std::wstring AppCommandLine(const std::wstring& application, const std::wstring& extraArguments,
                            const std::wstring& name, const std::wstring& document = {});

// The command line of a job printed to a port with `binding`. A profile
// that passed the checks comes first, as the one quoted argument
// "/profile=NAME": the application takes the first /profile it is given
// (the monitor's extra arguments cannot override a printer's), and it
// reads every argument starting "-sOutputFile=" as a target, so a profile
// named "-sOutputFile=x" must never stand as an argument of its own. A
// refused binding starts the dialog: no profile and none of the extra
// arguments (no "/silent"), so that the user sees the job, and the log says
// why. No binding: AppCommandLine as it is.
std::wstring JobCommandLine(const std::wstring& application, const std::wstring& extraArguments,
                            const PortBinding& binding, const std::wstring& name,
                            const std::wstring& document);

// The folder of one user's jobs converted without a session, below the
// unattended root: "<user> (<SID>)". The SID makes it one user's alone
// ("A_B\c" and "A\B_c" clean to the same name); the name part is for the
// administrator's eyes: cleaned like a document name (a domain's "\"
// becomes "_"), at most kMaxUserNameUnits UTF-16 units (never half a
// character), "unknown" where nothing is left.
inline constexpr size_t kMaxUserNameUnits = 64;
std::wstring UserFolderName(const std::wstring& user, const std::wstring& sid);

// The target of a job converted without a session: <root>\<user
// folder>\<name>, "job" for an empty name. The name is shortened (never
// half a character) so that the longest path the application may make of
// it, with ".pdf" and a " (9999)", stays below MAX_PATH; empty when the
// folder alone leaves no room.
std::wstring UnattendedTarget(const std::wstring& root, const std::wstring& userFolder,
                              const std::wstring& name);

// The application's command line for such a job: silent, no action after
// creating (nobody is there to close a viewer), into `target`; with the
// port's profile as JobCommandLine passes it (a refused binding: none, the
// job still goes to the user's own folder).
std::wstring UnattendedCommandLine(const std::wstring& application, const std::wstring& target,
                                   const std::wstring& document, const PortBinding& binding = {});

}  // namespace orvmon
