// The save step for "Append" and "Prepend": the engine's finished PDF (the
// work file of a CPdfTarget) and the existing PDF at the target's path are
// combined into a second hidden file beside it, which then replaces the
// target the way CPdfTarget::Commit replaces it. The target is never
// written into: on any failure it is as it was, and the work file is still
// there for the caller to keep.
#pragma once

#include "job/finished/PdfCombine.h"
#include "settings/SettingReader.h"

#include <string>

class CPdfTarget;

// Combines and replaces. `existingPassword` opens a protected existing PDF;
// the new PDF is opened with `newPassword` (StoredNewPdfPassword). The
// result's `ok` says whether the target now holds both; its `error` names
// the target where giving the combined file its name failed. The work file
// is left to `target` (its destructor deletes it, Keep keeps it).
CombineResult CommitCombined(CPdfTarget& target, Placement placement, const std::string& existingPassword,
                             const std::string& newPassword);

// The password that opens the PDF the engine made with the stored choices:
// none where it is not protected (passwords off, or PDF/A); the owner
// password, else the user password, in the bytes its level took them in
// (UTF-8 for 256-bit AES, the ANSI code page where it fits for RC4, as the
// engine was given them).
std::string StoredNewPdfPassword(const SettingReader& read);
