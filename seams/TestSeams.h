// Test seams: what a test brings about that this machine cannot (a full
// disk, a rename Windows refuses, a folder a standard user may not write).
// The programs the installer ships link NoTestSeams.cpp, where every seam
// is off and no variable of the environment is read, so nothing a user or
// the spooler's environment holds changes them; test builds link
// EnvironmentTestSeams.cpp, which reads the variables named there. Which
// one a program gets is its ORV_SHIPPED property (seams/CMakeLists.txt).
#pragma once

#include <windows.h>

#include <string>

namespace seams {

// The error every naming of a finished PDF fails with, or 0 (PdfTarget).
DWORD FinishedPdfNameRefusal();

// A folder FolderAcceptsNewFiles answers false for, as Windows would under
// Program Files for a standard user; empty for none.
std::wstring UnwritableFolder();

// The size the monitor's spool file may not grow past, as on a full disk;
// 0 for no limit.
ULONGLONG SpoolLimit();

}  // namespace seams
