// How a print job is handed to the application: the command line the port
// monitor starts it with. Plain logic; the monitor does the Win32 side.
#pragma once

#include "job/TargetName.h"

#include <string>

namespace orvmon {

// The name the PDF is proposed under: the spooler's document name (in the
// system's ANSI code page, which is what the application's command line
// carries) cleaned as silent mode cleans titles, at most kMaxTitleNameBytes
// bytes (a longer name is cut at a character boundary). Empty when nothing
// usable is left; the application then names the PDF itself.
std::string ProposedPdfName(const std::string& documentName, const LeadBytePredicate& isLeadByte);

// "<app>" <extra> "-sOutputFile=<name>": the application's path quoted, the
// extra arguments from the monitor's key as they stand (the administrator
// wrote them), and the proposed name quoted. No -sOutputFile= when `name`
// is empty. `name` never holds '"' or '\' (ProposedPdfName replaced them),
// so the quotes need no escaping; a full path of the unattended case holds
// backslashes but none before the closing quote.
std::wstring AppCommandLine(const std::wstring& application, const std::wstring& extraArguments,
                            const std::wstring& name);

// The target of a job converted without a session: <folder>\<user>\<name>.
// `user` is cleaned like a document name (a domain's "\" becomes "_");
// "unknown" stands for a user who cannot be named; "job" for an empty name.
std::wstring UnattendedTarget(const std::wstring& folder, const std::wstring& user,
                              const std::wstring& name);

}  // namespace orvmon
