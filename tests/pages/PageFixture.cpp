/*
 * Gives each test a live main dialog hosting the three pages, with setting.ini in its own folder
 * named after the running test, and a background watcher that answers message boxes. Open points
 * the settings singleton at that folder, optionally writes the given INI text, then creates the
 * dialog and lets CPageHost fill it. TearDown undoes this and may also be called in the middle of
 * a test so that Open can run again. All control helpers go through Item. Stored reads through the
 * application's INI object, while IsStored and SettingsFile look at the file itself.
 */
#include "PageFixture.h"

#include "TestSupport.h"
#include "framework/Wnd.h"
#include "res/resource.h"
#include "settings/Singleton.h"
#include "ui/CustomTabCtrl.h"

#include <windows.h>

namespace {

// What FindMessageBox looks for: a window of `process` other than `exclude`; `found` stays null
// when none matches.
struct BoxSearch {
    DWORD process;
    HWND exclude;
    HWND found;
};

// Stops at the first visible top-level window of the process with the standard dialog class
// "#32770", the class message boxes use. The 16-byte buffer cuts longer class names, so those
// never compare equal.
BOOL CALLBACK FindMessageBox(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<BoxSearch*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hwnd, &owner);
    char className[16] = {};
    ::GetClassNameA(hwnd, className, sizeof className);
    // Nothing here may send a message to the main dialog: its thread may be
    // waiting for this one.
    if (owner != search->process || hwnd == search->exclude || !::IsWindowVisible(hwnd) ||
        std::string(className) != "#32770") {
        return TRUE;
    }
    search->found = hwnd;
    return FALSE;
}

// Appends the text of every non-empty Static child in enumeration order, with no separator, so a
// box's message lines run together in the recorded string.
BOOL CALLBACK CollectText(HWND child, LPARAM lParam) {
    char className[16] = {};
    ::GetClassNameA(child, className, sizeof className);
    auto* text = reinterpret_cast<std::string*>(lParam);
    if (lstrcmpiA(className, "Static") == 0 && ::GetWindowTextLengthA(child) > 0) {
        *text += fw::ReadWindowText(child);
    }
    return TRUE;
}

// Compares the handle each child reports with the shared system exclamation icon. Controls without
// an icon give null, and the flag is only ever set to true.
BOOL CALLBACK HasExclamationIcon(HWND child, LPARAM lParam) {
    HICON icon = reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
    if (icon && icon == ::LoadIconA(nullptr, IDI_EXCLAMATION)) *reinterpret_cast<bool*>(lParam) = true;
    return TRUE;
}

}  // namespace

// m_thread is declared last, so the mutex, the vector and both flags are constructed before Watch
// starts on the new thread.
MessageBoxWatcher::MessageBoxWatcher(HWND mainDialog)
    : m_mainDialog(mainDialog), m_thread([this] { Watch(); }) {}

// Watch reads m_stop once per pass, so the join may wait for a pass still answering a box, with up
// to 350 ms of sleeping.
MessageBoxWatcher::~MessageBoxWatcher() {
    m_stop = true;
    m_thread.join();
}

// Returns a copy under the lock, so the caller can read it while Watch keeps appending.
std::vector<std::string> MessageBoxWatcher::Seen() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

// Polls every 50 ms. m_allExclamation starts true and only ever turns false, so it stays true when
// no box was seen.
void MessageBoxWatcher::Watch() {
    while (!m_stop) {
        BoxSearch search{::GetCurrentProcessId(), m_mainDialog, nullptr};
        ::EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            std::string text;
            ::EnumChildWindows(search.found, CollectText, reinterpret_cast<LPARAM>(&text));
            bool exclamation = false;
            ::EnumChildWindows(search.found, HasExclamationIcon,
                               reinterpret_cast<LPARAM>(&exclamation));
            if (!exclamation) m_allExclamation = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Caption, "|", then the joined static texts. After OK is posted, the 300 ms pause
                // lets the box close; otherwise the next pass could find the same visible box and
                // record it twice.
                m_seen.push_back(fw::ReadWindowText(search.found) + "|" + text);
            }
            ::PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            ::Sleep(300);
        }
        ::Sleep(50);
    }
}

// Destroys the page host before the dialog it was set up in. Both are null afterwards, so the
// framework's own later call does nothing.
void PagesTest::TearDown() {
    m_pages.reset();
    m_dialog.reset();
}

void PagesTest::Open(const char* settings) {
    m_folder = testing_support::MakeEmptyDir(
        testing::UnitTest::GetInstance()->current_test_info()->name());
    CSingleton::GetInstance().SetFolder(m_folder);
    if (settings) {
        std::string text;
        // Turns each LF into CRLF. For example, "[a]\nk=v\n" becomes "[a]\r\nk=v\r\n", the line
        // ends that SettingsFile comparisons expect.
        for (const char* c = settings; *c; ++c) text += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
        testing_support::WriteFileBytes(m_folder + "\\setting.ini", text);
    }
    ASSERT_TRUE(CCustomTabCtrl::RegisterWindowClass());  // the template's strip
    m_dialog = std::make_unique<fw::CDialog>(IDD_ORVPDF_DIALOG);
    ASSERT_TRUE(m_dialog->Create(nullptr));
    m_pages = std::make_unique<CPageHost>();
    // The folder is already set, so the pages read setting.ini there and, on a first start, write
    // it.
    m_pages->SetUp(*m_dialog);
    ::ShowWindow(m_dialog->m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_dialog->m_hWnd);
}

// A missing control fails the test, but null is still returned and the calling helper then acts on
// a null window.
HWND PagesTest::Item(PageIndex page, int id) const {
    HWND item = ::GetDlgItem(m_pages->Page(page).m_hWnd, id);
    EXPECT_NE(nullptr, item) << "page " << page << " control " << id;
    return item;
}

void PagesTest::Click(PageIndex page, int id) const {
    ::SendMessageA(Item(page, id), BM_CLICK, 0, 0);
}

bool PagesTest::Checked(PageIndex page, int id) const {
    return ::SendMessageA(Item(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool PagesTest::Enabled(PageIndex page, int id) const { return ::IsWindowEnabled(Item(page, id)); }

std::string PagesTest::Text(PageIndex page, int id) const { return fw::ReadWindowText(Item(page, id)); }

// Focusing first makes this field the one that later loses the focus, which is when the pages
// store its text.
void PagesTest::Type(PageIndex page, int id, const std::string& text) const {
    Focus(page, id);
    fw::WriteWindowText(Item(page, id), text);
}

// The page is shown before SetFocus, the way a user switches to it before clicking.
void PagesTest::Focus(PageIndex page, int id) const {
    m_pages->ShowPage(page);
    ::SetFocus(Item(page, id));
}

// Reads values as the application decodes them. For example, a stored "\"owner\"" comes back as
// "owner".
std::string PagesTest::Stored(const char* section, const char* key) const {
    return CSingleton::GetInstance().Ini().GetString(section, key);
}

bool PagesTest::IsStored(const char* section, const char* key) const {
    // The call returns the number of characters copied. A missing key copies the default "\x01"
    // and returns 1, while an empty value returns 0 and so counts as stored. A value of exactly
    // "\x01" reads as missing.
    char value[8] = {};  // only whether the key exists is asked
    return ::GetPrivateProfileStringA(section, key, "\x01", value, sizeof value,
                                      CSingleton::GetInstance().SettingsPath()) != 1 ||
           value[0] != '\x01';
}

// Raw bytes with CRLF line ends, or an empty string when no file exists yet.
std::string PagesTest::SettingsFile() const {
    const std::string path = m_folder + "\\setting.ini";
    return testing_support::FileExists(path) ? testing_support::ReadFileBytes(path) : std::string();
}
