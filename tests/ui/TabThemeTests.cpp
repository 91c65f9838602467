// The visual-styles path: the spin-button look loaded through a test
// library (theme/fake_uxtheme.cpp) whose style file holds our own button
// images, all or nothing, and the classic look whenever a piece is missing.
#include "TabHost.h"
#include "TestSupport.h"
#include "theme/fake_uxtheme.h"
#include "ui/SpinTheme.h"
#include "ui/ThemeUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace TabStyle;

const char kFakeLibrary[] = "fake_uxtheme.dll";

// Keeps the test library loaded and configured for one test.
class FakeTheme {
public:
    // The test library stays loaded for the object's lifetime; a failed load leaves the module
    // null, which Loaded reports.
    FakeTheme() : m_module(::LoadLibraryA(kFakeLibrary)) {}
    ~FakeTheme() {
        // Puts the library's configuration back to the defaults before unloading, so a later test
        // that loads it again starts from the default style.
        Configure(FakeThemeConfig{});
        ::FreeLibrary(m_module);
    }
    bool Loaded() const { return m_module != nullptr; }
    void Configure(const FakeThemeConfig& config) {
        // Each call looks up the library's exported configure function by name and passes the
        // whole configuration, so every field is replaced at once.
        auto configure = reinterpret_cast<FakeThemeConfigureProc>(
            reinterpret_cast<void (*)()>(::GetProcAddress(m_module, "FakeThemeConfigure")));
        configure(&config);
    }
    // Counts theme handles the library reports as still open; tests expect zero after every load,
    // failed or not, so a leaked handle shows up here.
    int OpenThemes() {
        auto count = reinterpret_cast<FakeThemeOpenCountProc>(
            reinterpret_cast<void (*)()>(::GetProcAddress(m_module, "FakeThemeOpenCount")));
        return count();
    }

private:
    HMODULE m_module;
};

// The result of one load attempt together with the theme it filled in.
struct Outcome {
    bool loaded;
    SpinTheme theme;
};

Outcome Load(FakeTheme& fake, const FakeThemeConfig& config, HWND window) {
    fake.Configure(config);
    Outcome outcome{false, SpinTheme{}};
    // Every glyph colour is preset to 7,7,7 so a test can tell which entries LoadSpinTheme wrote
    // and which it left alone.
    for (COLORREF& c : outcome.theme.glyphColor) c = RGB(7, 7, 7);
    outcome.loaded = LoadSpinTheme(window, kFakeLibrary, outcome.theme);
    return outcome;
}

// With the default configuration both images load; the left one is laid out horizontally and the
// right one stacked, each with 2-pixel margins.
TEST(SpinTheme, LoadsBothImagesMarginsAndImageGlyphColours) {
    FakeTheme fake;
    ASSERT_TRUE(fake.Loaded());
    TabHost host(TopSide, 200);
    Outcome o = Load(fake, FakeThemeConfig{}, host.Window());
    ASSERT_TRUE(o.loaded);
    EXPECT_TRUE(o.theme.left);
    EXPECT_TRUE(o.theme.right);
    EXPECT_TRUE(o.theme.leftHorizontal);
    EXPECT_FALSE(o.theme.rightHorizontal);
    EXPECT_EQ(o.theme.leftMargins.cxLeftWidth, 2);
    EXPECT_EQ(o.theme.rightMargins.cyBottomHeight, 2);
    // Each frame's one ink pixel, found column by column past the magenta.
    EXPECT_EQ(o.theme.glyphColor[0], RGB(0xC0, 0x10, 0x10));
    EXPECT_EQ(o.theme.glyphColor[1], RGB(0x10, 0xC0, 0x10));
    EXPECT_EQ(o.theme.glyphColor[2], RGB(0x10, 0x10, 0xC0));
    EXPECT_EQ(o.theme.glyphColor[3], RGB(0x60, 0x60, 0x60));
    // Nothing stays open between loads.
    EXPECT_EQ(fake.OpenThemes(), 0);
    // No module of that name may remain loaded once the load has returned.
    EXPECT_EQ(::GetModuleHandleA("fake_theme.dll"), nullptr);
}

TEST(SpinTheme, FontGlyphsGiveOnlyTheFirstThreeColours) {
    FakeTheme fake;
    TabHost host(TopSide, 200);
    FakeThemeConfig config;
    config.glyphType = 2;
    Outcome o = Load(fake, config, host.Window());
    ASSERT_TRUE(o.loaded);
    // Font glyphs yield only three colours; the fourth entry keeps the 7,7,7 preset from Load.
    EXPECT_EQ(o.theme.glyphColor[0], RGB(10, 20, 30));
    EXPECT_EQ(o.theme.glyphColor[1], RGB(20, 40, 60));
    EXPECT_EQ(o.theme.glyphColor[2], RGB(30, 60, 90));
    EXPECT_EQ(o.theme.glyphColor[3], RGB(7, 7, 7));
}

TEST(SpinTheme, AnyMissingPieceLeavesTheClassicLook) {
    FakeTheme fake;
    TabHost host(TopSide, 200);
    struct Case {
        const char* what;
        FakeThemeConfig config;
    };
    // Each case starts from the default configuration and changes one field; every one must fail
    // as a whole, with neither image kept and no theme handle left open.
    std::vector<Case> cases(6);
    cases[0] = {"visual styles off", {}};
    cases[0].config.active = 0;
    cases[1] = {"border-fill buttons", {}};
    cases[1].config.backgroundType = 1;
    cases[2] = {"three images", {}};
    cases[2].config.imageCount = 3;
    cases[3] = {"a glyph frame without ink", {}};
    cases[3].config.blankGlyphFrame = 1;
    cases[4] = {"unknown glyph type", {}};
    cases[4].config.glyphType = 0;
    cases[5] = {"style file missing", {}};
    cases[5].config.themeFileFound = 0;
    for (const Case& c : cases) {
        Outcome o = Load(fake, c.config, host.Window());
        EXPECT_FALSE(o.loaded) << c.what;
        EXPECT_FALSE(o.theme.left) << c.what;
        EXPECT_FALSE(o.theme.right) << c.what;
        EXPECT_EQ(fake.OpenThemes(), 0) << c.what;
    }
    // A library that cannot be loaded and a null window also give the classic look.
    SpinTheme none;
    EXPECT_FALSE(LoadSpinTheme(host.Window(), "no_such_uxtheme.dll", none));
    EXPECT_FALSE(LoadSpinTheme(nullptr, kFakeLibrary, none));
}

TEST(SpinTheme, ThemeUtilFindsBitmapsByTheirMangledNames) {
    FakeTheme fake;
    TabHost host(TopSide, 200);
    CThemeUtil util;
    // The test sets the library handle directly rather than going through LoadSpinTheme.
    util.m_uxTheme = ::LoadLibraryA(kFakeLibrary);
    // Before a style is opened no bitmap can be found.
    EXPECT_EQ(util.LoadThemeBitmap(L"Fake\\SpinLeft.bmp"), nullptr);  // no style file yet
    ASSERT_TRUE(util.OpenSpinTheme(host.Window()));
    // A second open while one is already open returns false.
    EXPECT_FALSE(util.OpenSpinTheme(host.Window()));  // already open
    HBITMAP bitmap = util.LoadThemeBitmap(L"Fake\\SpinLeft.bmp");
    EXPECT_NE(bitmap, nullptr);
    ::DeleteObject(bitmap);
    EXPECT_EQ(util.LoadThemeBitmap(L"Fake\\Nothing.bmp"), nullptr);
    util.CloseSpinTheme();
    EXPECT_EQ(fake.OpenThemes(), 0);
}

TEST(SpinTheme, StyledVersionsStartAtFivePointOne) {
    // The boundary is at 5.1: 5.0 and 4.90 are unstyled, and every later pair is styled.
    EXPECT_FALSE(IsStyledVersion(4, 90));
    EXPECT_FALSE(IsStyledVersion(5, 0));
    EXPECT_TRUE(IsStyledVersion(5, 1));
    EXPECT_TRUE(IsStyledVersion(5, 2));
    EXPECT_TRUE(IsStyledVersion(6, 0));
    EXPECT_TRUE(IsStyledVersion(10, 0));
}

TEST(SpinTheme, GlyphColoursAreReadFrameByFrameInBothLayouts) {
    const COLORREF T = RGB(255, 0, 255);
    // 8 x 2 image: frames of two columns (horizontal) or 2 x 8 (stacked).
    auto image = [&](int x, int y) -> COLORREF {
        // Worked case: an 8 x 2 horizontal image has frames two columns wide, so the ink at x 1,
        // 2, 5 and 7 falls in frames 0, 1, 2 and 3 in turn.
        if (x == 1 && y == 1) return RGB(1, 0, 0);
        if (x == 2 && y == 0) return RGB(2, 0, 0);
        if (x == 5 && y == 1) return RGB(3, 0, 0);
        if (x == 7 && y == 1) return RGB(4, 0, 0);
        return T;
    };
    COLORREF colours[4] = {T, T, T, T};
    ASSERT_TRUE(ReadGlyphColours(image, 8, 2, TRUE, T, colours));
    EXPECT_EQ(colours[0], RGB(1, 0, 0));
    EXPECT_EQ(colours[1], RGB(2, 0, 0));
    EXPECT_EQ(colours[2], RGB(3, 0, 0));
    EXPECT_EQ(colours[3], RGB(4, 0, 0));

    // Swapping x and y gives a 2 x 8 stacked image with frames two rows high, so the ink at row 5
    // lands in frame 2.
    auto stacked = [&](int x, int y) { return image(y, x); };
    COLORREF rows[4] = {T, T, T, T};
    ASSERT_TRUE(ReadGlyphColours(stacked, 2, 8, FALSE, T, rows));
    EXPECT_EQ(rows[2], RGB(3, 0, 0));

    // Clearing column 5 leaves frame 2 with no ink, which fails the whole read.
    auto blankThird = [&](int x, int y) { return x == 5 ? T : image(x, y); };
    COLORREF failed[4] = {T, T, T, T};
    EXPECT_FALSE(ReadGlyphColours(blankThird, 8, 2, TRUE, T, failed));
}

TEST(SpinTheme, StripDrawsItsButtonsFromTheStyleAndFallsBackOnAThemeChange) {
    FakeTheme fake;
    fake.Configure(FakeThemeConfig{});
    // The library name is global to every strip and must be set before the strip is created; it is
    // put back after the inner block has destroyed the strip.
    CCustomTabCtrl::SetThemeLibrary(kFakeLibrary);
    {
        TabHost host(TopSide | AutoHideButtons, 120);
        CCustomTabCtrl& strip = host.Strip();
        for (const char* label : {"Optimization", "Description", "Security"}) {
            strip.InsertItem(strip.GetItemCount(), label, 0);
        }
        strip.SetCurSel(0);
        ASSERT_TRUE(strip.HasThemeImages());
        ::UpdateWindow(strip.GetSafeHwnd());
        Capture themed = CaptureWindow(strip.GetSafeHwnd());
        SavePng(themed, testing_support::TestDir() + "\\themed-strip.png");
        // Previous: box 1..17, rows 1..17, from the left image's normal frame;
        // next: box 19..35 from the right image's normal frame.
        EXPECT_EQ(themed.At(1, 1), 0x010101u);
        // Pixels are checked against the border and centre colours the style's normal-state images
        // are expected to hold.
        EXPECT_EQ(themed.At(3, 3), 0x102030u);
        EXPECT_EQ(themed.At(19, 1), 0x020202u);
        EXPECT_EQ(themed.At(33, 15), 0x112233u);
        // The glyph (previous: cell 1 at 5, 6) takes the style's colour.
        EXPECT_EQ(themed.At(5 + 4, 6 + 3), 0xC01010u);

        FakeThemeConfig off;
        off.active = 0;
        // With visual styles off, WM_THEMECHANGED makes the strip drop its images, and the repaint
        // draws the glyph in the system button-text colour.
        fake.Configure(off);
        ::SendMessageA(strip.GetSafeHwnd(), WM_THEMECHANGED, 0, 0);
        EXPECT_FALSE(strip.HasThemeImages());
        ::InvalidateRect(strip.GetSafeHwnd(), nullptr, FALSE);
        ::UpdateWindow(strip.GetSafeHwnd());
        Capture classic = CaptureWindow(strip.GetSafeHwnd());
        EXPECT_EQ(classic.At(5 + 4, 6 + 3), Rgb(::GetSysColor(COLOR_BTNTEXT)));
        EXPECT_NE(classic.At(3, 3), 0x102030u);
    }
    // Restores the default library name so later tests load the standard theme.
    CCustomTabCtrl::SetThemeLibrary("UxTheme.dll");
}

}  // namespace
