// The seams of test builds, each set by a variable of the environment.
#include "seams/TestSeams.h"

#include "framework/Handles.h"

#include <cstdlib>
#include <cwchar>

namespace seams {
namespace {

// The variable's value; empty when it is unset or longer than MAX_PATH
// units (the seam is then off).
std::wstring Variable(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

}  // namespace

// ORVPDF_TEST_REPLACE_REFUSAL names a control file holding the error code
// (decimal). It is read at each call, so a test can refuse and then allow
// within one run; a missing file, or one whose first 15 bytes hold no
// number, turns the seam off.
DWORD FinishedPdfNameRefusal() {
    const std::wstring control = Variable(L"ORVPDF_TEST_REPLACE_REFUSAL");
    if (control.empty()) return 0;
    fw::FileHandle file(::CreateFileW(control.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;
    char text[16] = {};
    DWORD read = 0;
    if (!::ReadFile(file.Get(), text, sizeof text - 1, &read, nullptr)) return 0;
    return static_cast<DWORD>(std::strtoul(text, nullptr, 10));
}

// ORVPDF_TEST_UNWRITABLE_FOLDER: the folder's path.
std::wstring UnwritableFolder() { return Variable(L"ORVPDF_TEST_UNWRITABLE_FOLDER"); }

// ORVPDF_TEST_SPOOL_LIMIT=N: bytes.
ULONGLONG SpoolLimit() {
    const std::wstring value = Variable(L"ORVPDF_TEST_SPOOL_LIMIT");
    return value.empty() ? 0 : std::wcstoull(value.c_str(), nullptr, 10);
}

}  // namespace seams
