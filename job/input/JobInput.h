// The print job arrives on the process's standard input.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The standard-input handle that carries the job; null until captured.
extern HANDLE JobInputHandle;

// Stores the standard-input handle of the start-up information in
// JobInputHandle, when the start-up information says it carries standard
// handles (STARTF_USESTDHANDLES) and the handle is usable; otherwise the
// process's standard input handle, which may be null.
void CaptureJobInput();
// The rule above, given the start-up information and the standard input.
HANDLE JobInputFromStartup(const STARTUPINFOA& startup, HANDLE standardInput);

// The proposed PDF name: the text after the first argument that begins with
// "-sOutputFile=" (exact case), or "out.pdf" when there is none or it is empty.
std::string GetOutputNameFromCommandLine();

// The rule above applied to arguments already split (first is the program).
std::string OutputNameFromArguments(const std::vector<std::string>& arguments);

// The text after the first argument that begins with "-sOutputFile=";
// empty when there is none or it names nothing. Arguments are UTF-8; one
// of MAX_PATH UTF-16 units or more is passed over, since no usable path is
// that long.
std::string OutputFileArgument(const std::vector<std::string>& arguments);

// True when an argument after the program's path begins with
// "-sOutputFile=", whether or not its value can be used.
bool OutputFileGiven(const std::vector<std::string>& arguments);

// The document's name as the spooler knows it, in UTF-8: the text after
// the first argument that begins with "-sDocumentName=" (the printer's
// hand-over adds it); empty when there is none. The process's own command
// line when no arguments are given.
std::string DocumentNameArgument(const std::vector<std::string>& arguments);
std::string DocumentNameArgument();
