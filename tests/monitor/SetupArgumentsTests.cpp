// orvsetup.exe's command line.
#include "setup/SetupArguments.h"

#include <gtest/gtest.h>

namespace {

using orvsetup::SetupAction;

TEST(SetupArguments, ActionsAndValues) {
    struct Case {
        std::vector<std::wstring> arguments;
        SetupAction action;
        const wchar_t* extra;
        const wchar_t* folder;
        bool error;
        bool protect = false;
        bool removePdfs = false;
    } cases[] = {
        {{L"/install-printer"}, SetupAction::Install, L"", L"", false},
        {{L"/INSTALL-Printer", L"/Arguments=/silent /x", L"/unattended-folder=D:\\Jobs"},
         SetupAction::Install, L"/silent /x", L"D:\\Jobs", false},
        {{L"/install-printer", L"/Protect-Folder"}, SetupAction::Install, L"", L"", false, true},
        {{L"/uninstall-printer"}, SetupAction::Uninstall, L"", L"", false},
        {{L"/uninstall-printer", L"/REMOVE-users-pdfs"}, SetupAction::Uninstall, L"", L"", false, false, true},
        {{L"/remove-users-pdfs"}, SetupAction::None, L"", L"", true},
        {{}, SetupAction::None, L"", L"", true},
        {{L"/arguments=/silent"}, SetupAction::None, L"/silent", L"", true},
        {{L"/install-printer", L"/uninstall-printer"}, SetupAction::Install, L"", L"", true},
        {{L"/install"}, SetupAction::None, L"", L"", true},
        {{L"/protect-folder"}, SetupAction::None, L"", L"", true},
    };
    int number = 0;
    for (const Case& c : cases) {
        ++number;
        const orvsetup::SetupRequest request = orvsetup::ParseSetupArguments(c.arguments);
        EXPECT_EQ(c.error, !request.error.empty()) << "case " << number;
        if (c.error) continue;
        EXPECT_EQ(c.action, request.action) << "case " << number;
        EXPECT_EQ(c.extra, request.arguments) << "case " << number;
        EXPECT_EQ(c.folder, request.unattendedFolder) << "case " << number;
        EXPECT_EQ(c.protect, request.protectFolder) << "case " << number;
        EXPECT_EQ(c.removePdfs, request.removeUsersPdfs) << "case " << number;
    }
}

}  // namespace
