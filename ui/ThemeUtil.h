// CThemeUtil: run-time binding of the visual-styles library. Its entry
// points are looked up by name each time they are needed, so the program
// also runs where the library or visual styles are missing.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include "framework/Handles.h"

class CThemeUtil {
public:
    CThemeUtil() = default;
    virtual ~CThemeUtil();

    CThemeUtil(const CThemeUtil&) = delete;
    CThemeUtil& operator=(const CThemeUtil&) = delete;

    // Closes the theme data of class "SPIN" and frees the style's file.
    void CloseSpinTheme();

    // Opens the "SPIN" theme data for `window` and loads the current style's
    // file; FALSE when visual styles are off or anything is missing.
    BOOL OpenSpinTheme(HWND window);

    // A bitmap resource of the style's file named after an image file of the
    // style ("Blue\Spin.bmp" -> "Blue_Spin_bmp"); null when not found.
    HBITMAP LoadThemeBitmap(const wchar_t* fileName) const;

    // Visual styles exist from Windows 5.1 on.
    static BOOL IsStyledWindowsVersion();

    // The entry point `name` of the library as function type F, or null.
    template <class F>
    F Entry(const char* name) const {
        return m_uxTheme ? fw::FindExport<F>(m_uxTheme, name) : nullptr;
    }

    HMODULE m_uxTheme = nullptr;    // loaded by the owner
    HMODULE m_themeFile = nullptr;  // the current style's file
    HTHEME m_theme = nullptr;       // theme data of class "SPIN"
};

// The version rule of IsStyledWindowsVersion, for a given version.
bool IsStyledVersion(DWORD major, DWORD minor);

// Entry point types of the visual-styles library.
using IsThemeActiveProc = BOOL(WINAPI*)();
using OpenThemeDataProc = HTHEME(WINAPI*)(HWND, LPCWSTR);
using CloseThemeDataProc = HRESULT(WINAPI*)(HTHEME);
using GetThemeEnumValueProc = HRESULT(WINAPI*)(HTHEME, int, int, int, int*);
using GetThemeIntProc = HRESULT(WINAPI*)(HTHEME, int, int, int, int*);
using GetThemeFilenameProc = HRESULT(WINAPI*)(HTHEME, int, int, int, LPWSTR, int);
using GetThemeMarginsProc = HRESULT(WINAPI*)(HTHEME, HDC, int, int, int, LPCRECT, MARGINS*);
using GetThemeColorProc = HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*);
using GetCurrentThemeNameProc = HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
