// The three pages hosted in a main-dialog window of this process, with
// setting.ini in a fresh folder, and a watcher that answers message boxes.
#pragma once

#include "app/PageHost.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum PageIndex { kOptimization = 0, kDescription = 1, kSecurity = 2 };

// Answers every message box of this process with OK and records it as
// "caption|text", and whether it showed the exclamation icon. Made after the
// main dialog, which it leaves alone.
class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(HWND mainDialog);
    ~MessageBoxWatcher();
    std::vector<std::string> Seen();
    bool AllExclamation() const { return m_allExclamation; }

private:
    void Watch();
    HWND m_mainDialog;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_allExclamation{true};
    std::mutex m_mutex;
    std::vector<std::string> m_seen;
    std::thread m_thread;
};

class PagesTest : public testing::Test {
protected:
    void TearDown() override;

    // Makes an empty settings folder, writes `settings` (INI text with LF
    // line ends) into setting.ini unless it is null, and opens the pages.
    void Open(const char* settings = nullptr);

    HWND Item(PageIndex page, int id) const;
    void Click(PageIndex page, int id) const;
    bool Checked(PageIndex page, int id) const;
    bool Enabled(PageIndex page, int id) const;
    std::string Text(PageIndex page, int id) const;
    // Puts the focus in a field and types `text` (UTF-8) over its contents.
    void Type(PageIndex page, int id, const std::string& text) const;
    // Moves the focus to another control, as a click into it would.
    void Focus(PageIndex page, int id) const;

    std::string Stored(const char* section, const char* key) const;
    bool IsStored(const char* section, const char* key) const;
    std::string SettingsFile() const;

    std::string m_folder;
    std::unique_ptr<fw::CDialog> m_dialog;
    std::unique_ptr<CPageHost> m_pages;
};
