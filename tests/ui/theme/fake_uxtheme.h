// What the test visual-styles library reports, set by the tests through its
// export FakeThemeConfigure.
#pragma once

struct FakeThemeConfig {
    int active = 1;          // IsThemeActive
    int backgroundType = 0;  // 0: the buttons are drawn from image files
    int imageCount = 4;
    int glyphType = 1;       // 1: image glyphs, 2: font glyphs
    int blankGlyphFrame = 0; // the glyph image has a frame without ink
    int themeFileFound = 1;  // GetCurrentThemeName names an existing file
};

using FakeThemeConfigureProc = void(__cdecl*)(const FakeThemeConfig*);
using FakeThemeOpenCountProc = int(__cdecl*)();
