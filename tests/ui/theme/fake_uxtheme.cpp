// A visual-styles library for the tests: the spin-button properties of a
// made-up style whose file is fake_theme.dll beside this library. Counts the
// theme handles it hands out, so the tests can see they are all closed.
#include "fake_uxtheme.h"

#include <windows.h>

#include <cwchar>

namespace {

// Set wholesale by FakeThemeConfigure; every query below reads it afresh, so a new configuration
// takes effect on the next call without reopening a handle.
FakeThemeConfig g_config;
// Rises on each successful OpenThemeData and falls on each CloseThemeData given the token; a test
// expects it back at zero, and a close without a matching open takes it below zero.
int g_open = 0;
HINSTANCE g_self = nullptr;
char g_token;  // its address is the one theme handle

using Theme = HANDLE;

// Returned for any property the fake does not model; GetThemeInt and GetThemeMargins return it
// also for a wrong handle or a null output pointer.
const HRESULT kNoProperty = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// Four ints in the order left, right, top, bottom, the layout of the uxtheme MARGINS structure, so
// the caller's pointer can be filled in one assignment.
struct Margins {
    int left, right, top, bottom;
};

// Every open returns this same address, so handles cannot be told apart and a handle is accepted
// only by equality with it.
Theme Token() { return reinterpret_cast<Theme>(&g_token); }

// lstrcpynW copies at most size - 1 characters and terminates, so a short buffer gets a cut text
// and still S_OK; size 5 with "NormalColor" gives "Norm".
HRESULT Text(LPWSTR out, int size, const wchar_t* text) {
    if (!out || size <= 0) return E_INVALIDARG;
    lstrcpynW(out, text, size);
    return S_OK;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    // The module handle is kept so GetCurrentThemeName can find the folder this library was loaded
    // from.
    if (reason == DLL_PROCESS_ATTACH) g_self = self;
    return TRUE;
}

extern "C" {

__declspec(dllexport) void __cdecl FakeThemeConfigure(const FakeThemeConfig* config) { g_config = *config; }
__declspec(dllexport) int __cdecl FakeThemeOpenCount() { return g_open; }

__declspec(dllexport) BOOL WINAPI IsThemeActive() { return g_config.active; }

__declspec(dllexport) Theme WINAPI OpenThemeData(HWND, LPCWSTR classes) {
    // Only the class list "SPIN", in any case, opens; a longer list such as "SPIN;BUTTON" or any
    // other class gets null and leaves the count unchanged.
    if (!classes || lstrcmpiW(classes, L"SPIN") != 0) return nullptr;
    ++g_open;
    return Token();
}

__declspec(dllexport) HRESULT WINAPI CloseThemeData(Theme theme) {
    // A foreign or null handle fails with E_HANDLE and leaves the count unchanged.
    if (theme != Token()) return E_HANDLE;
    --g_open;
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI GetThemeEnumValue(Theme theme, int part, int, int prop, int* value) {
    // The part affects only property 4011, and the state argument is ignored by every property
    // here.
    if (theme != Token() || !value) return E_INVALIDARG;
    switch (prop) {
    case 4001: *value = g_config.backgroundType; return S_OK;
    case 4011: *value = part == 4 ? 1 : 0; return S_OK;  // left image side by side, right stacked
    case 4012: *value = g_config.glyphType; return S_OK;
    default: return kNoProperty;
    }
}

__declspec(dllexport) HRESULT WINAPI GetThemeInt(Theme theme, int, int, int prop, int* value) {
    if (theme != Token() || !value || prop != 2401) return kNoProperty;
    *value = g_config.imageCount;
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI GetThemeFilename(Theme theme, int part, int, int prop, LPWSTR out, int size) {
    if (theme != Token()) return E_INVALIDARG;
    // Property 3001 names the left image for part 4 and the right one for any other part; property
    // 3008 exists only for part 4.
    if (prop == 3001) return Text(out, size, part == 4 ? L"Fake\\SpinLeft.bmp" : L"Fake\\SpinRight.bmp");
    if (prop == 3008 && part == 4) {
        return Text(out, size, g_config.blankGlyphFrame ? L"Fake\\GlyphBlank.bmp" : L"Fake\\Glyph.bmp");
    }
    return kNoProperty;
}

__declspec(dllexport) HRESULT WINAPI GetThemeMargins(Theme theme, HDC, int, int, int prop, const RECT*,
                                                      Margins* margins) {
    // Every part and state gets the same margin of 2 on each side.
    if (theme != Token() || prop != 3601 || !margins) return kNoProperty;
    *margins = Margins{2, 2, 2, 2};
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI GetThemeColor(Theme theme, int part, int state, int prop, COLORREF* colour) {
    if (theme != Token() || !colour) return E_INVALIDARG;
    // Only property 3819 of part 3 has a colour, and it scales with the state: state 2 gives
    // RGB(20, 40, 60).
    if (prop == 3819 && part == 3) {
        *colour = RGB(10 * state, 20 * state, 30 * state);
        return S_OK;
    }
    return kNoProperty;  // no transparent colour: magenta is assumed
}

__declspec(dllexport) HRESULT WINAPI GetCurrentThemeName(LPWSTR file, int fileSize, LPWSTR colour, int colourSize,
                                                         LPWSTR size, int sizeSize) {
    wchar_t path[MAX_PATH] = {};  // a longer module path is cut, and no file is found
    ::GetModuleFileNameW(g_self, path, MAX_PATH);
    wchar_t* slash = wcsrchr(path, L'\\');
    // Cutting just after the last backslash leaves the library's folder with its trailing
    // separator, ready for the theme file name.
    if (slash) *(slash + 1) = L'\0';
    const wchar_t* name = g_config.themeFileFound ? L"fake_theme.dll" : L"missing_theme.dll";
    // Appends only as much as still fits, so the terminator stays inside MAX_PATH.
    wcsncat(path, name, MAX_PATH - 1 - wcslen(path));
    Text(colour, colourSize, L"NormalColor");
    Text(size, sizeSize, L"NormalSize");
    // The results for the colour and size buffers are ignored; the return value reflects only the
    // file buffer.
    return Text(file, fileSize, path);
}

}  // extern "C"
