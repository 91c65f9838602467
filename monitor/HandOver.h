// How a print job is handed to the application: the command line the port
// monitor starts it with. Plain logic; the monitor does the Win32 side.
#pragma once

#include "job/TargetName.h"

#include <string>

namespace orvmon {

// The name the PDF is proposed under: the spooler's document name (UTF-8)
// cleaned as silent mode cleans titles, at most kMaxTitleNameCharacters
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

// The target of a job converted without a session: <folder>\<user>\<name>.
// `user` is cleaned like a document name (a domain's "\" becomes "_");
// "unknown" stands for a user who cannot be named; "job" for an empty name.
std::wstring UnattendedTarget(const std::wstring& folder, const std::wstring& user,
                              const std::wstring& name);

}  // namespace orvmon
