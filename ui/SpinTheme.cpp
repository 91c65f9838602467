/*
 * Reads a visual style's horizontal spin-button look into a SpinTheme. LoadSpinTheme loads the
 * style library when CThemeUtil reports a styled Windows version. LoadAll then opens the spin
 * theme for the window and resolves five theme entry points by name. It loads the left and right
 * button images and picks the glyph-colour reader by the style's glyph type. Each helper returns
 * false at the first missing value, and that failure runs back to LoadSpinTheme, which clears both
 * images.
 */
#include "ui/SpinTheme.h"

#include "ui/ThemeUtil.h"

namespace {

// Parts, states and properties of the published visual-styles tables.
constexpr int kPartUp = 3;    // horizontal "up" button, pointing right
constexpr int kPartDown = 4;  // horizontal "down" button, pointing left
constexpr int kPropBackgroundType = 4001;
constexpr int kPropImageCount = 2401;
constexpr int kPropImageFile = 3001;
constexpr int kPropImageLayout = 4011;
constexpr int kPropSizingMargins = 3601;
constexpr int kPropGlyphType = 4012;
constexpr int kPropGlyphTransparentColour = 3820;
constexpr int kPropGlyphImageFile = 3008;
constexpr int kPropGlyphTextColour = 3819;
constexpr int kBackgroundImageFile = 0;
constexpr int kGlyphImage = 1;
constexpr int kGlyphFont = 2;

// LoadAll fills all five pointers and stops if any is null, so the helpers call them without
// checks.
struct Entries {
    GetThemeEnumValueProc enumValue;
    GetThemeIntProc intValue;
    GetThemeFilenameProc fileName;
    GetThemeMarginsProc margins;
    GetThemeColorProc colour;
};

// One button image of part `part`: background drawn from an image file of
// four frames.
bool LoadButtonImage(const CThemeUtil& util, const Entries& e, int part, fw::Bitmap& image,
                     BOOL& horizontal, MARGINS& margins) {
    int background = -1;
    if (FAILED(e.enumValue(util.m_theme, part, 0, kPropBackgroundType, &background)) ||
        background != kBackgroundImageFile) {
        return false;
    }
    int count = 0;
    // Only an image-file background of exactly four frames is accepted, one frame per glyphColor
    // state.
    if (FAILED(e.intValue(util.m_theme, part, 0, kPropImageCount, &count)) || count != 4) return false;
    wchar_t file[MAX_PATH] = {};  // the library cuts longer names
    if (FAILED(e.fileName(util.m_theme, part, 0, kPropImageFile, file, MAX_PATH))) return false;
    image.Reset(util.LoadThemeBitmap(file));
    if (!image) return false;
    int layout = 0;
    if (FAILED(e.enumValue(util.m_theme, part, 0, kPropImageLayout, &layout))) return false;
    // Any non-zero layout value counts as frames side by side.
    horizontal = layout != 0 ? TRUE : FALSE;
    return SUCCEEDED(e.margins(util.m_theme, nullptr, part, 0, kPropSizingMargins, nullptr, &margins));
}

bool LoadImageGlyphColours(const CThemeUtil& util, const Entries& e, SpinTheme& theme) {
    // Magenta is the key colour when the style names none.
    COLORREF transparent = RGB(255, 0, 255);
    COLORREF given = 0;
    if (SUCCEEDED(e.colour(util.m_theme, kPartDown, 0, kPropGlyphTransparentColour, &given))) {
        transparent = given;
    }
    wchar_t file[MAX_PATH] = {};  // the library cuts longer names
    if (FAILED(e.fileName(util.m_theme, kPartDown, 0, kPropGlyphImageFile, file, MAX_PATH))) {
        return false;
    }
    fw::Bitmap glyphImage(util.LoadThemeBitmap(file));
    if (!glyphImage) return false;
    BITMAP info{};
    if (!::GetObjectA(glyphImage.Get(), sizeof info, &info)) return false;
    fw::MemoryDC dc(::CreateCompatibleDC(nullptr));
    if (!dc) return false;
    fw::Selection selected(dc.Get(), glyphImage.Get());
    // Every colour starts as the key colour so that ReadGlyphColours scans all four frames; a
    // frame it cannot fill fails the whole load.
    for (COLORREF& c : theme.glyphColor) c = transparent;
    // The glyph image is read with the left button's frame layout.
    return ReadGlyphColours([&](int x, int y) { return ::GetPixel(dc.Get(), x, y); }, info.bmWidth,
                            info.bmHeight, theme.leftHorizontal, transparent, theme.glyphColor);
}

bool LoadFontGlyphColours(const CThemeUtil& util, const Entries& e, SpinTheme& theme) {
    // Font glyphs supply states 1 to 3 into glyphColor[0..2]; the disabled entry keeps the colour
    // the caller passed in.
    for (int state = 1; state <= 3; ++state) {
        if (FAILED(e.colour(util.m_theme, kPartUp, state, kPropGlyphTextColour,
                            &theme.glyphColor[state - 1]))) {
            return false;
        }
    }
    return true;
}

bool LoadAll(HWND window, CThemeUtil& util, SpinTheme& theme) {
    if (!util.OpenSpinTheme(window) || !util.m_theme) return false;
    const Entries e{util.Entry<GetThemeEnumValueProc>("GetThemeEnumValue"),
                    util.Entry<GetThemeIntProc>("GetThemeInt"),
                    util.Entry<GetThemeFilenameProc>("GetThemeFilename"),
                    util.Entry<GetThemeMarginsProc>("GetThemeMargins"),
                    util.Entry<GetThemeColorProc>("GetThemeColor")};
    if (!e.enumValue || !e.intValue || !e.fileName || !e.margins || !e.colour) return false;
    if (!LoadButtonImage(util, e, kPartDown, theme.left, theme.leftHorizontal, theme.leftMargins) ||
        !LoadButtonImage(util, e, kPartUp, theme.right, theme.rightHorizontal, theme.rightMargins)) {
        return false;
    }
    int glyphType = 0;
    if (FAILED(e.enumValue(util.m_theme, kPartDown, 0, kPropGlyphType, &glyphType))) return false;
    if (glyphType == kGlyphImage) return LoadImageGlyphColours(util, e, theme);
    if (glyphType == kGlyphFont) return LoadFontGlyphColours(util, e, theme);
    // Any glyph type other than image or font leaves the look unloaded.
    return false;
}

}  // namespace

bool ReadGlyphColours(const std::function<COLORREF(int x, int y)>& pixel, int width, int height,
                      BOOL horizontal, COLORREF transparent, COLORREF colours[4]) {
    // Lines across the frames (columns when side by side, rows when stacked),
    // each read along its length.
    const int lines = horizontal ? width : height;
    const int length = horizontal ? height : width;
    const int bounds[4] = {lines / 4, lines / 2, 3 * lines / 4, lines};
    for (int line = 0; line < lines; ++line) {
        int q = 0;
        while (q < 3 && line >= bounds[q]) ++q;
        // A frame is scanned only while its colour is still the key colour, so the first line with
        // a non-key pixel fixes it and the frame's later lines are skipped.
        if (colours[q] == transparent) {
            COLORREF found = transparent;
            for (int along = 0; along < length; ++along) {
                found = horizontal ? pixel(line, along) : pixel(along, line);
                if (found != transparent) break;
            }
            colours[q] = found;
        }
        // At a frame's last line, a colour that is still the key colour means the frame has no
        // glyph pixel, and the read fails.
        if (line == bounds[q] - 1 && colours[q] == transparent) return false;
    }
    return true;
}

bool LoadSpinTheme(HWND window, const char* libraryName, SpinTheme& theme) {
    CThemeUtil util;
    if (CThemeUtil::IsStyledWindowsVersion()) util.m_uxTheme = ::LoadLibraryA(libraryName);
    if (LoadAll(window, util, theme)) return true;
    // On any failure both images are cleared, so a caller holds both images or neither.
    theme.left.Reset();
    theme.right.Reset();
    return false;
}
