// The image window driven through the display callbacks with synthetic
// rasters, as the engine would drive it; what the window shows is read back
// from its client area on screen.
#include "DisplayHost.h"
#include "PixelProbe.h"
#include "RasterCases.h"

#include "engine/EngineInputFeed.h"
#include "display/GuiThread.h"
#include "display/ImageMessages.h"
#include "display/RasterFormat.h"
#include "TestSupport.h"
#include "framework/Wnd.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace raster_cases;
using display_testing::DisplayHost;
using display_testing::StorePlacement;
using display_testing::WaitFor;
using pixel_probe::Canvas;

const Rgb kBackground = {192, 192, 192};

// The first pixel of the client area that differs from the case's image (or
// from the background right and below it), or "" when all match.
// `margin` rows and columns of background are expected beyond the image.
std::string ClientMismatch(HWND window, const PixelCase& c, int width, int height,
                           int originRow = 0, int margin = 6) {
    Canvas canvas(width + margin, height + margin);
    if (!canvas.CopyClient(window)) return "client area not readable";
    for (int r = 0; r < height + margin; ++r) {
        for (int x = 0; x < width + margin; ++x) {
            const bool inside = x < width && r < height;
            const Rgb want = inside ? ExpectedAt(c, x, r + originRow) : kBackground;
            const Rgb got = canvas.Pixel(x, r);
            if (!Near(want, got, inside ? c.tolerance : 0)) {
                return c.label + " at " + std::to_string(x) + "," + std::to_string(r) + ": " +
                       ToString(got) + " instead of " + ToString(want);
            }
        }
    }
    return "";
}

// Waits for the window to show the case; returns the last mismatch.
std::string WaitForImage(HWND window, const PixelCase& c, int width, int height,
                         int originRow = 0, int margin = 6) {
    std::string mismatch;
    WaitFor([&] {
        mismatch = ClientMismatch(window, c, width, height, originRow, margin);
        return mismatch.empty();
    });
    return mismatch;
}

const PixelCase& CaseNamed(const std::string& label) {
    for (const PixelCase& c : AllCases()) {
        if (c.label == label) return c;
    }
    throw std::runtime_error("no case " + label);
}

std::string MenuText(HWND window, UINT id) {
    char text[64] = {};
    ::GetMenuStringA(::GetSystemMenu(window, FALSE), id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

UINT MenuState(HWND window, UINT id) {
    return ::GetMenuState(::GetSystemMenu(window, FALSE), id, MF_BYCOMMAND);
}

class ImageWindowTest : public testing::Test {
protected:
    void SetUp() override { StorePlacement("0 0 360 300"); }
    void TearDown() override { SetImageWaitLimit(120000); }

    // Opens the device and shows the case's raster as the first page.
    HWND ShowFirstPage(DisplayHost& host, const PixelCase& c, std::vector<unsigned char>& bytes,
                       int width, int height) {
        host.Open();
        bytes = BuildRaster(c, width, height);
        host.Resize(width, height, TightRowBytes(c, width), c.format, bytes.data());
        host.Page();
        return host.WaitForWindow();
    }

    // The first page in 8-bit gray, `bytes_` its raster; null when no
    // window showed it.
    HWND ShowGrayPage(DisplayHost& host, int width, int height) {
        HWND window = ShowFirstPage(host, gray_, bytes_, width, height);
        if (!window || !WaitFor([window] { return !::IsIconic(window); })) return nullptr;
        return window;
    }

    const PixelCase& gray_ = CaseNamed("gray 8 bit");
    std::vector<unsigned char> bytes_;
};

TEST_F(ImageWindowTest, ShowsEveryAcceptedFormat) {
    DisplayHost host;
    host.Open();
    HWND window = host.WaitForWindow();
    ASSERT_NE(nullptr, window);
    const int width = 40, height = 30;
    // Every raster lives until the device closes, as the engine's do.
    std::vector<std::vector<unsigned char>> rasters;
    rasters.reserve(AllCases().size());
    for (const PixelCase& c : AllCases()) {
        rasters.push_back(BuildRaster(c, width, height));
        host.Resize(width, height, TightRowBytes(c, width), c.format, rasters.back().data());
        host.Page();
        EXPECT_EQ("", WaitForImage(window, c, width, height));
        EXPECT_FALSE(::IsIconic(window));
    }
    host.Close();
}

TEST_F(ImageWindowTest, OpensMinimizedAtTheStoredPlacementWithTheTitleFromTheIniFile) {
    char exe[MAX_PATH];
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string ini = exe;
    ini = ini.substr(0, ini.rfind('.')) + ".ini";
    testing_support::WriteFileBytes(ini, "[Window]\r\nTitle=Preview of the job\r\n");
    StorePlacement("10 20 640 480");
    {
        DisplayHost host;
        host.Open();
        HWND window = host.WaitForWindow();
        ASSERT_NE(nullptr, window);
        ::DeleteFileA(ini.c_str());
        EXPECT_TRUE(::IsIconic(window));
        EXPECT_EQ("Preview of the job", fw::ReadWindowText(window));
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        ::GetWindowPlacement(window, &placement);
        EXPECT_EQ(10, placement.rcNormalPosition.left);
        EXPECT_EQ(20, placement.rcNormalPosition.top);
        EXPECT_EQ(640, placement.rcNormalPosition.right - placement.rcNormalPosition.left);
        EXPECT_EQ(480, placement.rcNormalPosition.bottom - placement.rcNormalPosition.top);
        EXPECT_EQ("Copy to Clip&board", MenuText(window, 1));
        EXPECT_EQ("Show as Gray", MenuText(window, 2));

        // Shown and moved, then closed by the engine: the last rectangle is stored.
        std::vector<unsigned char> bytes(12 * 10, 0);
        host.Resize(10, 10, 12, kColourGray | kDepth8, bytes.data());
        host.Page();
        ASSERT_TRUE(WaitFor([window] { return !::IsIconic(window); }));
        ::SetWindowPos(window, nullptr, 30, 40, 300, 250, SWP_NOZORDER | SWP_NOACTIVATE);
        host.Close();
        ASSERT_TRUE(WaitFor([window] { return !::IsWindow(window); }));
    }
    char text[64] = {};
    DWORD size = sizeof text;
    ASSERT_EQ(ERROR_SUCCESS, ::RegGetValueA(HKEY_CURRENT_USER, "Software\\Freeware ORV PDF Creator",
                                            "Image", RRF_RT_REG_SZ, nullptr, text, &size));
    EXPECT_STREQ("30 40 300 250", text);
    // Without a title file, the default title.
    DisplayHost host;
    host.Open();
    HWND window = host.WaitForWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ("Ghostscript Image", fw::ReadWindowText(window));
}

TEST_F(ImageWindowTest, SeparationItemsHideSeparationsAndShowASingleOneAsGray) {
    DisplayHost host;
    const PixelCase& cmyk = CaseNamed("cmyk 8 bit");
    std::vector<unsigned char> bytes;
    const int width = 20, height = 12;
    HWND window = ShowFirstPage(host, cmyk, bytes, width, height);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ("", WaitForImage(window, cmyk, width, height));
    const char* names[] = {"Cyan", "Magenta", "Yellow", "Black"};
    for (UINT j = 0; j < 4; ++j) {
        EXPECT_EQ(names[j], MenuText(window, 3 + j));
        EXPECT_TRUE(MenuState(window, 3 + j) & MF_CHECKED);
    }
    EXPECT_TRUE(MenuState(window, 2) & MF_GRAYED) << "four shown: no gray view";

    // Hide cyan, magenta and yellow: black alone is left, and the gray view
    // becomes available.
    for (UINT id : {3u, 4u, 5u}) ::SendMessageA(window, WM_SYSCOMMAND, id, 0);
    EXPECT_FALSE(MenuState(window, 3) & MF_CHECKED);
    EXPECT_FALSE(MenuState(window, 2) & MF_GRAYED);
    // Samples: white, cyan, black, red, light cyan; with only black shown.
    PixelCase blackOnly = cmyk;
    blackOnly.expected = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}};
    EXPECT_EQ("", WaitForImage(window, blackOnly, width, height));

    // Only cyan shown, as gray: its level becomes black.
    ::SendMessageA(window, WM_SYSCOMMAND, 3, 0);
    ::SendMessageA(window, WM_SYSCOMMAND, 6, 0);
    ::SendMessageA(window, WM_SYSCOMMAND, 2, 0);
    EXPECT_TRUE(MenuState(window, 2) & MF_CHECKED);
    PixelCase cyanGray = cmyk;
    cyanGray.expected = {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {127, 127, 127}};
    EXPECT_EQ("", WaitForImage(window, cyanGray, width, height));

    // A separation number past the eight slots changes nothing.
    const ImageRaster before = host.Record()->raster;
    host.Separation(8, "Extra", 1, 2, 3, 4);
    EXPECT_EQ(0, std::memcmp(&before, &host.Record()->raster, sizeof before));
}

TEST_F(ImageWindowTest, SpotSeparationsGetMenuItemsNamedByTheEngine) {
    DisplayHost host;
    host.Open();
    HWND window = host.WaitForWindow();
    ASSERT_NE(nullptr, window);
    const int width = 8, height = 4;
    host.Separation(0, "Cyan", 65535, 0, 0, 0);
    host.Separation(1, "Magenta", 0, 65535, 0, 0);
    host.Separation(2, "Yellow", 0, 0, 65535, 0);
    host.Separation(3, "Black", 0, 0, 0, 65535);
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 8, 0);
    // SetImageFormat clears the slots; the engine names them after the size.
    host.Resize(width, height, width * 8, kColourSeparation | kDepth8, bytes.data());
    host.Separation(0, "Cyan", 65535, 0, 0, 0);
    host.Separation(4, std::string(70, 'S').c_str(), 0, 32768, 65535, 0);
    for (int i = 0; i < width * height; ++i) bytes[8 * i + 4] = 255;  // the spot at full strength
    host.Page();
    ASSERT_TRUE(WaitFor([window] { return !::IsIconic(window); }));
    PixelCase spot{"spot", 0, 64, {{0}}, {{255, 128, 0}}, 0};
    EXPECT_EQ("", WaitForImage(window, spot, width, height));
    EXPECT_EQ("Cyan", MenuText(window, 3));
    EXPECT_EQ(std::string(63, 'S'), MenuText(window, 7)) << "names are cut to 63 characters";
    EXPECT_EQ("", MenuText(window, 4));
    EXPECT_TRUE(MenuState(window, 2) & MF_GRAYED);
    ::SendMessageA(window, WM_SYSCOMMAND, 7, 0);  // hide the spot: white
    PixelCase white{"white", 0, 64, {{0}}, {{255, 255, 255}}, 0};
    EXPECT_EQ("", WaitForImage(window, white, width, height));
    // Back to RGB: the separation items go and the gray view is grayed out.
    host.Resize(width, height, width * 3, kColourRgb | kDepth8 | kLittleEndian, bytes.data());
    host.Sync();
    ASSERT_TRUE(WaitFor([&] { return MenuText(window, 3).empty() && MenuText(window, 7).empty(); }));
    EXPECT_TRUE(MenuState(window, 2) & MF_GRAYED);
}

// The engine announces a new raster while the window is painting: the paint
// waits for the size callback and then shows the new raster; the old one,
// freed after presize, is never read again.
TEST_F(ImageWindowTest, ResizeDuringPaintingShowsTheNewRaster) {
    DisplayHost host;
    const PixelCase& first = CaseNamed("rgb 8 bit none little-endian");
    const PixelCase& second = CaseNamed("native 8 bit");
    host.Open();
    auto old = std::make_unique<GuardedBytes>(BuildRaster(first, 40, 30));
    host.Resize(40, 30, TightRowBytes(first, 40), first.format, old->Data());
    host.Page();
    HWND window = host.WaitForWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_EQ("", WaitForImage(window, first, 40, 30));

    host.Table().display_presize(host.Handle(), host.Device(), 64, 48, 64, second.format);
    ::InvalidateRect(window, nullptr, FALSE);  // a paint now waits for the mutex
    ::Sleep(300);
    old.reset();  // the engine frees the old raster
    std::vector<unsigned char> bytes = BuildRaster(second, 64, 48);
    host.Table().display_size(host.Handle(), host.Device(), 64, 48, 64, second.format, bytes.data());
    host.Sync();
    EXPECT_EQ("", WaitForImage(window, second, 64, 48));
}

TEST_F(ImageWindowTest, ARefusedFormatIsNeitherPaintedNorCopied) {
    DisplayHost host;
    HWND window = ShowGrayPage(host, 24, 16);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ("", WaitForImage(window, gray_, 24, 16));

    // The clipboard is the display's, shared with whatever ran before (an
    // earlier case or run copied a DIB): only an empty one shows that the
    // refused format copies nothing.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();

    // Sixteen bits per component, larger: refused, while the record keeps
    // the 8-bit depth; the raster ends at an inaccessible page.
    GuardedBytes wide(std::vector<unsigned char>(48 * 6 * 40, 0x10));
    host.Resize(48, 40, 48 * 6, kColourRgb | kDepth16 | kLittleEndian, wide.Data());
    host.Page();
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::SendMessageA(window, WM_SYSCOMMAND, 1, 0);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_DIB));
    ::CloseClipboard();
    EXPECT_EQ(nullptr, ::FindWindowA("#32770", "Ghostscript Image")) << "no memory message";

    // An accepted format again is shown and copied.
    const PixelCase& palette = CaseNamed("native 4 bit");
    std::vector<unsigned char> next = BuildRaster(palette, 24, 16);
    host.Resize(24, 16, TightRowBytes(palette, 24), palette.format, next.data());
    host.Page();
    EXPECT_EQ("", WaitForImage(window, palette, 24, 16));
    ::SendMessageA(window, WM_SYSCOMMAND, 1, 0);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE dib = ::GetClipboardData(CF_DIB);
    ASSERT_NE(nullptr, dib);
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_PALETTE));
    const auto* packed = static_cast<const unsigned char*>(::GlobalLock(dib));
    for (int r = 0; r < 16; ++r) {
        for (int x = 0; x < 24; ++x) {
            ASSERT_EQ(ExpectedAt(palette, x, r), pixel_probe::PackedDibPixel(packed, x, r))
                << x << "," << r;
        }
    }
    ::GlobalUnlock(dib);
    ::CloseClipboard();
}

// A paint that cannot have the mutex in time draws nothing rather than
// reading a raster the engine may be changing.
TEST_F(ImageWindowTest, APaintThatTimesOutWaitingDrawsNothing) {
    SetImageWaitLimit(200);
    DisplayHost host;
    HWND window = ShowGrayPage(host, 24, 16);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ("", WaitForImage(window, gray_, 24, 16));

    ImageWindow* record = host.Record();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(record->mutex, 1000));
    std::fill(bytes_.begin(), bytes_.end(), 0x33);  // the engine draws meanwhile
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::Sleep(400);
    EXPECT_EQ("", ClientMismatch(window, gray_, 24, 16)) << "painted without the mutex";
    ::ReleaseMutex(record->mutex);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PixelCase level{"level", 0, 8, {{0}}, {{0x33, 0x33, 0x33}}, 0};
    EXPECT_EQ("", WaitForImage(window, level, 24, 16));

    // Pre-close forgets the raster before the engine frees it.
    host.Table().display_preclose(host.Handle(), host.Device());
    EXPECT_EQ(nullptr, record->raster.image);
    host.Table().display_close(host.Handle(), host.Device());
    EXPECT_TRUE(WaitFor([window] { return !::IsWindow(window); }));
}

TEST_F(ImageWindowTest, KeysScrollATallImageAndPageDownAtTheFootGoesOnInAPreview) {
    DisplayHost host;
    HWND window = ShowGrayPage(host, 100, 300);
    ASSERT_NE(nullptr, window);
    // A client area 200 rows high.
    RECT frame = {0, 0, 150, 200};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE)), FALSE, 0);
    ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOZORDER | SWP_NOMOVE);
    ImageWindow* record = host.Record();
    ASSERT_TRUE(WaitFor([record] { return record->clientHeight == 200; }))
        << record->clientHeight;
    EXPECT_EQ(100, record->verticalMaximum);
    struct Step {
        WPARAM key;
        int position;
    };
    const Step steps[] = {{VK_DOWN, 12}, {VK_NEXT, 100}, {VK_UP, 88}, {VK_HOME, 0},
                          {VK_END, 100}, {VK_PRIOR, 0},  {VK_RETURN, 0}};
    for (const Step& step : steps) {
        ::SendMessageA(window, WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(step.position, record->verticalPosition) << "key " << step.key;
        EXPECT_EQ(step.position, ::GetScrollPos(window, SB_VERT));
    }
    ::SendMessageA(window, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ("", WaitForImage(window, gray_, 100, 200, 100, 0)) << "shows rows 100 on";

    // Outside a preview Page Down at the foot does nothing more; in one it
    // types a newline for the engine.
    ::SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(100, record->verticalPosition);
    BeginEngineInputFeed();
    ::SendMessageA(window, WM_KEYDOWN, VK_HOME, 0);
    ::SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);  // scrolls
    ::SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);  // at the foot: next page
    char typed[8] = {};
    EXPECT_EQ(1, ReadEngineInputFeed(typed, sizeof typed));
    EXPECT_STREQ("\n", typed);
    EndEngineInputFeed();
}

// A page taller than 32767 rows: the thumb dragged (or a program's thumb
// request) to row 40000 goes there, not back to the top.
TEST_F(ImageWindowTest, TheThumbReachesRowsBeyond32767) {
    DisplayHost host;
    HWND window = ShowGrayPage(host, 8, 70000);
    ASSERT_NE(nullptr, window);
    ImageWindow* record = host.Record();
    ASSERT_TRUE(WaitFor([record] { return record->verticalMaximum > 65535; }))
        << record->verticalMaximum;
    for (const int row : {40000, 65535, 100}) {
        for (const WORD request : {WORD{SB_THUMBTRACK}, WORD{SB_THUMBPOSITION}}) {
            ::SendMessageA(window, WM_VSCROLL, MAKEWPARAM(request, static_cast<WORD>(row)), 0);
            EXPECT_EQ(row, record->verticalPosition) << "request " << request << " to " << row;
        }
    }
}

TEST_F(ImageWindowTest, TypedKeysAndDroppedFilesReachTheEngineInAPreview) {
    DisplayHost host;
    host.Open();
    HWND window = host.WaitForWindow();
    ASSERT_NE(nullptr, window);
    BeginEngineInputFeed();
    ::SendMessageA(window, WM_CHAR, '\r', 1);
    ::SendMessageA(window, WM_CHAR, 'x', 1);

    // A drop of C:\dir\a.ps, as the shell hands it over.
    const char name[] = "C:\\dir\\a.ps\0";
    HGLOBAL drop = ::GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof name);
    auto* files = static_cast<DROPFILES*>(::GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    std::memcpy(files + 1, name, sizeof name);
    ::GlobalUnlock(drop);
    ::SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);

    char typed[64] = {};
    int got = 0;
    WaitFor([&] {
        int n = ReadEngineInputFeed(typed + got, static_cast<int>(sizeof typed) - 1 - got);
        if (n > 0) got += n;
        return std::string(typed).size() >= 21;
    });
    EXPECT_EQ("\nx\n(C:/dir/a.ps) run\n", std::string(typed));

    // Esc ends the engine's reading.
    ::SendMessageA(window, WM_CHAR, 27, 1);
    EXPECT_EQ(-1, ReadEngineInputFeed(typed, 4));
    EndEngineInputFeed();
    // Closing the window of a preview ends it too.
    BeginEngineInputFeed();
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(EngineInputCancelled());
    EndEngineInputFeed();
}

TEST_F(ImageWindowTest, UpdatesPostOnceUntilSyncAndPagesRestoreAMinimizedWindow) {
    DisplayHost host;
    HWND window = ShowGrayPage(host, 24, 16);
    ASSERT_NE(nullptr, window);
    ImageWindow* record = host.Record();
    ASSERT_TRUE(WaitFor([record] { return record->syncPending == 0 && record->updatePending == 0; }));

    host.Update();
    EXPECT_EQ(1, record->updatePending);
    ASSERT_TRUE(WaitFor([record] { return record->timerId == 1; }));
    host.Update();  // nothing more is posted while one is pending
    host.Sync();
    ASSERT_TRUE(WaitFor([record] { return record->timerId == 0 && record->updatePending == 0; }));

    ::ShowWindow(window, SW_MINIMIZE);
    host.Sync();
    ASSERT_TRUE(WaitFor([record] { return record->syncPending == 0; }));
    ::Sleep(100);
    EXPECT_TRUE(::IsIconic(window)) << "a sync leaves a minimized window alone";
    host.Page();
    EXPECT_TRUE(WaitFor([window] { return !::IsIconic(window); }));
}

// The user closes the window while the engine still renders: the next page
// opens it again, with a new brush and the old one deleted.
TEST_F(ImageWindowTest, APageAfterTheUserClosedTheWindowOpensItAgain) {
    DisplayHost host;
    HWND window = ShowGrayPage(host, 24, 16);
    ASSERT_NE(nullptr, window);
    ImageWindow* record = host.Record();
    HBRUSH oldBrush = record->backgroundBrush;
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_FALSE(::IsWindow(window));
    host.Page();
    ASSERT_TRUE(WaitFor([record] { return record->window && ::IsWindow(record->window); }));
    EXPECT_TRUE(record->backgroundBrush == oldBrush || ::GetObjectType(oldBrush) == 0)
        << "the old brush is left behind";
    EXPECT_EQ("", WaitForImage(record->window, gray_, 24, 16));
}

std::mutex g_recordsMutex;
std::vector<std::pair<UINT, LPARAM>> g_records;
std::atomic<bool> g_boxOpenAtSync{false};

void ModalHandler(UINT message, void* image) {
    {
        std::lock_guard<std::mutex> lock(g_recordsMutex);
        g_records.push_back({message, reinterpret_cast<LPARAM>(image)});
    }
    if (message == kMsgImageOpen) ::MessageBoxA(nullptr, "modal", "ModalLoopTest", MB_OK);
    if (message == kMsgImageSync) g_boxOpenAtSync = ::FindWindowA(nullptr, "ModalLoopTest") != nullptr;
}

// A message box on the GUI thread runs a loop of its own; image messages
// posted meanwhile still arrive.
TEST(ImageMessages, ReachTheGuiThreadDuringAModalLoop) {
    SetImageMessageHandler(ModalHandler);
    {
        DisplayHost host;
        ASSERT_TRUE(PostImageMessage(kMsgImageOpen, reinterpret_cast<void*>(1)));
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&box] { return (box = ::FindWindowA(nullptr, "ModalLoopTest")) != nullptr; }));
        ASSERT_TRUE(PostImageMessage(kMsgImageSync, reinterpret_cast<void*>(2)));
        EXPECT_TRUE(WaitFor([] {
            std::lock_guard<std::mutex> lock(g_recordsMutex);
            return g_records.size() == 2;
        }));
        EXPECT_TRUE(g_boxOpenAtSync);
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitFor([] { return ::FindWindowA(nullptr, "ModalLoopTest") == nullptr; }));
    }
    SetImageMessageHandler(nullptr);
    const std::vector<std::pair<UINT, LPARAM>> expected = {{kMsgImageOpen, 1}, {kMsgImageSync, 2}};
    EXPECT_EQ(expected, g_records);
}

TEST(DisplayCallbackTable, IsVersionTwoFollowedByZeroBytes) {
    const DisplayCallbackTable* table = GetDisplayCallbackTable();
    EXPECT_EQ(static_cast<int>(sizeof(DisplayCallbackTable)), table->size);
    EXPECT_EQ(sizeof(void*) == 4 ? 56 : 104, table->size);
    EXPECT_EQ(2, table->versionMajor);
    EXPECT_EQ(0, table->versionMinor);
    EXPECT_EQ(nullptr, table->display_memalloc);
    EXPECT_EQ(nullptr, table->display_memfree);
    EXPECT_NE(nullptr, table->display_separation);
    // What a reader of later structure versions finds past the end.
    const auto* tail = reinterpret_cast<const unsigned char*>(table) + table->size;
    for (int i = 0; i < kDisplayTableZeroTail; ++i) EXPECT_EQ(0, tail[i]) << "byte " << i;
}

}  // namespace
