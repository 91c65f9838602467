// The framework's side of the system in any script: the message boxes a
// user reads (CWnd::MessageBox, and the report of an exception that reached
// a window callback, whose fixed buffer cuts a long description at a
// character, never inside one) and the files CFile opens by name.
#include "TestSupport.h"
#include "framework/ErrorReport.h"
#include "framework/File.h"
#include "framework/Text.h"
#include "framework/Wnd.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

const char kAnyScript[] = u8"Ελληνικά 日本語 العربية 😀";

struct ShownBox {
    std::string caption;
    std::string text;  // the texts of its static controls
};

BOOL CALLBACK FindBox(HWND hwnd, LPARAM lParam) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    wchar_t kind[16] = {};  // "#32770" fits; a longer name is cut and does not match
    ::GetClassNameW(hwnd, kind, 16);
    if (process != ::GetCurrentProcessId() || !::IsWindowVisible(hwnd) ||
        std::wstring(kind) != L"#32770") {
        return TRUE;
    }
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM lParam) {
    wchar_t kind[16] = {};  // "Static" fits; a longer name is cut and does not match
    ::GetClassNameW(child, kind, 16);
    if (lstrcmpiW(kind, L"Static") == 0) {
        *reinterpret_cast<std::string*>(lParam) += fw::ReadWindowText(child);
    }
    return TRUE;
}

// Runs `show` on this thread, which opens a message box and waits in it;
// another thread reads the box and closes it.
ShownBox ReadBoxOf(const std::function<void()>& show) {
    ShownBox shown;
    std::atomic<bool> returned{false};
    std::thread reader([&] {
        for (int waited = 0; waited < 20000 && !returned; waited += 50) {
            HWND box = nullptr;
            ::EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
            if (box) {
                shown.caption = fw::ReadWindowText(box);
                ::EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&shown.text));
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            ::Sleep(50);
        }
    });
    show();
    returned = true;
    reader.join();
    return shown;
}

template <class Exception>
ShownBox ReportOf(const Exception& exception) {
    return ReadBoxOf([&exception] {
        try {
            throw exception;
        } catch (...) {
            fw::ReportCurrentException(nullptr);
        }
    });
}

TEST(FrameworkUnicodeTests, MessageBoxShowsCaptionAndTextInAnyScript) {
    const fw::CWnd desktop;
    const ShownBox shown = ReadBoxOf(
        [&desktop] { desktop.MessageBox(kAnyScript, u8"報告 😀", MB_OK | MB_ICONINFORMATION); });
    EXPECT_EQ(u8"報告 😀", shown.caption);
    EXPECT_EQ(kAnyScript, shown.text);
}

// The report's buffer holds 511 UTF-16 units; a description is cut to 511
// bytes at most, back to the start of the character the cut would split
// (a UTF-8 character never has more units than bytes).
TEST(FrameworkUnicodeTests, ErrorReportShowsTheDescriptionCutAtACharacter) {
    const std::string x508(508, 'x');
    const struct {
        std::string description;
        std::string shown;
    } cases[] = {
        {kAnyScript, kAnyScript},
        {std::string(600, 'x'), std::string(511, 'x')},
        // 日 would end at byte 512; so would the four bytes of 😀.
        {std::string(509, 'x') + u8"日本", std::string(509, 'x')},
        {x508 + u8"😀", x508},
        // Exactly 511 bytes: all of it.
        {std::string(507, 'x') + u8"😀", std::string(507, 'x') + u8"😀"},
    };
    for (const auto& c : cases) {
        const ShownBox shown = ReportOf(std::runtime_error(c.description));
        EXPECT_EQ(c.shown, shown.text) << c.description.size() << " bytes";
        EXPECT_TRUE(fw::IsUtf8(shown.text));
    }
    EXPECT_EQ("Out of memory.", ReportOf(std::bad_alloc()).text);
}

// A file named in any script is made under that very name and opened
// again by it; a failure's description names the path as given.
TEST(FrameworkUnicodeTests, FilesAreOpenedByTheirNamesInAnyScript) {
    const std::string folder = testing_support::MakeEmptyDir("files");
    const std::string path = folder + "\\" + kAnyScript + ".pdf";
    {
        fw::CFile file;
        ASSERT_TRUE(file.Open(path, fw::CFile::modeWrite | fw::CFile::modeCreate));
        file.Write("%PDF", 4);
    }
    WIN32_FIND_DATAW found = {};
    const HANDLE search = ::FindFirstFileW(fw::Widen(folder + "\\*.pdf").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    ::FindClose(search);
    EXPECT_EQ(std::string(kAnyScript) + ".pdf", fw::Narrow(found.cFileName));

    fw::CFile file;
    ASSERT_TRUE(file.Open(path, fw::CFile::modeRead));
    char bytes[8] = {};
    EXPECT_EQ(4u, file.Read(bytes, sizeof bytes));
    EXPECT_EQ("%PDF", std::string(bytes, 4));

    const std::string missing = folder + u8"\\日本語.pdf";
    EXPECT_FALSE(file.Open(missing, fw::CFile::modeRead));
    const std::string description =
        fw::CFileException(missing, ERROR_FILE_NOT_FOUND, "reading").what();
    EXPECT_NE(std::string::npos, description.find("'" + missing + "'")) << description;
    EXPECT_TRUE(fw::IsUtf8(description)) << description;
}

}  // namespace
