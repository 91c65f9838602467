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
// empty when there is none or it names nothing.
std::string OutputFileArgument(const std::vector<std::string>& arguments);
