// The image window's arithmetic and stored texts as plain functions, the
// console key event, and the in-process input feed across threads.
#include "engine/EngineInputFeed.h"
#include "display/ImageConsole.h"
#include "display/ImageView.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Worked from the cases: a line is a sixteenth of the client, 200/16 = 12 and 15/16 = 0; a page is
// the client height clamped to the range, so 200 becomes 100 - 0 = 100; the thumb gives thumb -
// position, 70 - 20 = 50, with 500 clamped to 100 - 20 = 80; top and bottom act only vertically.
TEST(ScrollStep, MovesByLinesPagesAndThumbClampedToTheRange) {
    struct Case {
        const char* label;
        bool vertical;
        int request, thumb, position, maximum, client;
        int step;
    };
    const Case cases[] = {
        // A 300-row image in a 200-row client: maximum 100.
        {"line down is a sixteenth", true, kScrollLineDown, 0, 0, 100, 200, 12},
        {"line up", true, kScrollLineUp, 0, 50, 100, 200, -12},
        {"page down clamped to what is left", true, kScrollPageDown, 0, 0, 100, 200, 100},
        {"page up clamped at the top", true, kScrollPageUp, 0, 30, 100, 200, -30},
        {"page of an empty client is one", true, kScrollPageDown, 0, 0, 100, 0, 1},
        {"line of a tiny client is nothing", true, kScrollLineDown, 0, 0, 100, 15, 0},
        {"thumb track", true, kScrollThumbTrack, 70, 20, 100, 200, 50},
        {"thumb position past the end", false, kScrollThumbPosition, 500, 20, 100, 200, 80},
        {"top", true, kScrollTop, 0, 40, 100, 200, -40},
        {"bottom", true, kScrollBottom, 0, 40, 100, 200, 60},
        {"no top or bottom horizontally", false, kScrollBottom, 0, 40, 100, 200, 0},
        {"other requests", true, 8, 0, 40, 100, 200, 0},
        {"nothing to scroll", false, kScrollPageDown, 0, 0, 0, 200, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.step, ScrollStep(c.vertical, c.request, c.thumb, c.position, c.maximum, c.client))
            << c.label;
    }
}

// Only the low 16 bits of the message count, read unsigned; 70000 & 0xFFFF is 4464, and since the
// 32-bit track position 70000 has those low bits, 70000 is taken, while a track position of 120 or
// -1 leaves 40000.
TEST(ThumbPosition, TakesTheSixteenBitsUnsignedAndTheTrackPositionWhenItAgrees) {
    const struct {
        const char* label;
        unsigned messageThumb;
        int trackPosition;
        int thumb;
    } cases[] = {
        {"a small position", 70, 70, 70},
        {"row 32768 is not negative", 32768, 32768, 32768},
        {"the highest 16-bit row", 65535, 65535, 65535},
        {"a drag past row 65535 takes the 32-bit track position", 70000 & 0xFFFF, 70000, 70000},
        {"a request sent by a program: the bar rests elsewhere", 40000, 120, 40000},
        {"no track position to be had", 40000, -1, 40000},
        {"only the low word of the message counts", 0x10005, 5, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.thumb, ThumbPosition(c.messageThumb, c.trackPosition)) << c.label;
    }
}

// From interval 1, 50 ms of painting gives 6 and 250 ms gives 26; from 30, 50 ms drops it to 3
// while 200 ms leaves it at 30.
TEST(RefreshInterval, GrowsToTenPaintingTimesAndHalvesWhenPaintingGetsFaster) {
    struct Case {
        int interval, elapsed;
        int result;
    };
    const Case cases[] = {
        {1, 0, 1},     {1, 50, 6},   {1, 250, 26},  {30, 50, 3},
        {30, 200, 30}, {8, 10, 8},   {12, 20, 12},  {16, 20, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, AdaptRefreshInterval(c.interval, c.elapsed, 100))
            << c.interval << " after " << c.elapsed << " ms";
    }
    // The arguments are read as second and millisecond pairs, 10.900 to 11.150 being 250 ms.
    EXPECT_EQ(250, ElapsedMs(10, 900, 11, 150));
    // From 59.900 to 0.200 the second wraps to 0, giving 300 ms.
    EXPECT_EQ(300, ElapsedMs(59, 900, 0, 200)) << "across a minute";
}

TEST(StoredTexts, PlacementDroppedFilesAndTheTitleFile) {
    EXPECT_EQ("10 20 640 480", FormatPlacement(10, 20, 640, 480));
    // The lowest int is written out in full.
    EXPECT_EQ("-2147483648 -8 0 0", FormatPlacement(static_cast<int>(0x80000000), -8, 0, 0));
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(ParsePlacement("10 20 640 480", x, y, w, h));
    EXPECT_EQ(10, x);
    EXPECT_EQ(480, h);
    EXPECT_FALSE(ParsePlacement("10 20 640", x, y, w, h));
    EXPECT_FALSE(ParsePlacement("left 20 640 480", x, y, w, h));
    EXPECT_EQ(10, x) << "left alone when not four integers";

    // Backslashes become forward slashes, and the path is wrapped in parentheses and a run, with
    // carriage returns on both sides.
    EXPECT_EQ("\r(C:/dir/a.ps) run\r", DroppedFileCommand("C:\\dir\\a.ps"));
    // A 100-character path is cut to 79 characters.
    EXPECT_EQ("\r(" + std::string(79, 'n') + ") run\r", DroppedFileCommand(std::string(100, 'n').c_str()));

    EXPECT_EQ("C:\\app\\orvpdf.ini", TitleFilePath("C:\\app\\orvpdf.exe"));
    // Everything from the last dot is replaced by .ini, so a dot in a folder name cuts the folder
    // name.
    EXPECT_EQ("C:\\a.ini", TitleFilePath("C:\\a.b\\prog")) << "the last dot, wherever it is";
    EXPECT_EQ("", TitleFilePath("C:\\app\\prog"));
    EXPECT_EQ("", TitleFilePath(std::string(300, 'd') + ".exe")) << "a dot past index 255";
}

// The lParam carries repeat count 3 in its low word and scan code 0x1E in its high word; of 0x0141
// only the low byte 0x41 becomes the virtual key.
TEST(ConsoleKeyEvent, CarriesTheCharacterRepeatScanCodeAndKeys) {
    const KEY_EVENT_RECORD key =
        MakeConsoleKeyEvent('A', MAKELPARAM(3, 0x1E), static_cast<SHORT>(0x0141), SHIFT_PRESSED);
    EXPECT_TRUE(key.bKeyDown);
    EXPECT_EQ(3, key.wRepeatCount);
    EXPECT_EQ(0x41, key.wVirtualKeyCode) << "the shift state byte is dropped";
    EXPECT_EQ(0x1E, key.wVirtualScanCode);
    EXPECT_EQ('A', key.uChar.AsciiChar);
    EXPECT_EQ(static_cast<DWORD>(SHIFT_PRESSED), key.dwControlKeyState);
}

// Before BeginEngineInputFeed both feeding and cancelling report failure.
TEST(EngineInputFeed, AReaderWaitsForKeysAndACancelEndsItsReading) {
    EXPECT_FALSE(FeedEngineInput("x", 1)) << "no feed yet";
    EXPECT_FALSE(CancelEngineInput());
    BeginEngineInputFeed();
    std::string got;
    int last = 0;
    std::thread reader([&] {
        // A 4-byte buffer makes the 7 fed bytes take more than one read.
        char buffer[4];
        while ((last = ReadEngineInputFeed(buffer, sizeof buffer)) > 0) got.append(buffer, last);
    });
    ::Sleep(50);
    EXPECT_TRUE(FeedEngineInput("\nabcdef", 7));
    ::Sleep(50);
    EXPECT_TRUE(CancelEngineInput());
    reader.join();
    EXPECT_EQ("\nabcdef", got);
    // A cancel makes the waiting read return -1, and the cancelled state holds until the next
    // BeginEngineInputFeed.
    EXPECT_EQ(-1, last);
    EXPECT_TRUE(EngineInputCancelled());
    EndEngineInputFeed();

    BeginEngineInputFeed();
    EXPECT_FALSE(EngineInputCancelled()) << "a new feed starts afresh";
    std::thread ended([&] {
        char buffer[4];
        last = ReadEngineInputFeed(buffer, sizeof buffer);
    });
    ::Sleep(50);
    // Ending the feed while a reader waits gives that reader 0.
    EndEngineInputFeed();
    ended.join();
    EXPECT_EQ(0, last) << "an ended feed reads as the end of input";
}

}  // namespace
