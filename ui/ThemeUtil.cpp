/*
 * Reaches the visual-style functions through entry points that Entry fetches by name, and opens
 * the SPIN class's theme data. It also loads the current theme file as a module, so
 * LoadThemeBitmap can take bitmaps from it by resource name. OpenSpinTheme must succeed before
 * LoadThemeBitmap returns anything. CloseSpinTheme undoes both steps, and the destructor also
 * frees m_uxTheme.
 */
#include "ui/ThemeUtil.h"

#include <new>
#include <string>

namespace {

// Wide text in the given code page; empty when it cannot be converted.
std::string Narrow(const wchar_t* text, UINT codePage) {
    // With length -1 the size counts the terminator, which resize drops afterwards; a size of 0 on
    // failure gives an empty string.
    int size = ::WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string result(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, 0, text, -1, &result[0], size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size) - 1);
    return result;
}

}  // namespace

CThemeUtil::~CThemeUtil() {
    // Closes the theme while m_uxTheme is still loaded.
    CloseSpinTheme();
    if (m_uxTheme) ::FreeLibrary(m_uxTheme);
    m_uxTheme = nullptr;
}

// Can run any number of times; both handles end null.
void CThemeUtil::CloseSpinTheme() {
    if (m_theme) {
        if (auto closeTheme = Entry<CloseThemeDataProc>("CloseThemeData")) closeTheme(m_theme);
    }
    m_theme = nullptr;
    if (m_themeFile) ::FreeLibrary(m_themeFile);
    m_themeFile = nullptr;
}

BOOL CThemeUtil::OpenSpinTheme(HWND window) {
    // An open theme is not reopened; it has to be closed first.
    if (!m_uxTheme || !window || m_theme) return FALSE;
    auto isActive = Entry<IsThemeActiveProc>("IsThemeActive");
    if (!isActive || !isActive()) return FALSE;
    if (auto openTheme = Entry<OpenThemeDataProc>("OpenThemeData")) m_theme = openTheme(window, L"SPIN");
    if (!m_theme) return FALSE;

    // MAX_PATH wide characters each; the library cuts longer names.
    wchar_t file[MAX_PATH] = {}, colour[MAX_PATH] = {}, size[MAX_PATH] = {};
    if (auto currentName = Entry<GetCurrentThemeNameProc>("GetCurrentThemeName")) {
        currentName(file, MAX_PATH, colour, MAX_PATH, size, MAX_PATH);
        // The theme's path as the system gives it, in any script.
        if (file[0] != L'\0') m_themeFile = ::LoadLibraryW(file);
        if (m_themeFile) return TRUE;
    }
    // Undoes a partial open, so TRUE means both the theme data and the theme file are held.
    CloseSpinTheme();
    return FALSE;
}

HBITMAP CThemeUtil::LoadThemeBitmap(const wchar_t* fileName) const {
    if (!m_themeFile || !fileName) return nullptr;
    try {
        std::string name = Narrow(fileName, CP_ACP);
        if (name.empty()) return nullptr;
        // Backslashes and dots become underscores to form the resource name.
        for (char& c : name) {
            if (c == '\\' || c == '.') c = '_';
        }
        return ::LoadBitmapA(m_themeFile, name.c_str());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// 5.1 or later: 5.0 fails, while 5.1 and 6.0 pass.
bool IsStyledVersion(DWORD major, DWORD minor) { return major > 5 || (major == 5 && minor >= 1); }

BOOL CThemeUtil::IsStyledWindowsVersion() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!::GetVersionExA(&version)) return FALSE;
    return IsStyledVersion(version.dwMajorVersion, version.dwMinorVersion);
}
