// orvsetup.exe's command line.
#include "setup/SetupArguments.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using orvsetup::SetupAction;

// Each case pairs an argument list with the request it should parse to; switch names match in any
// letter case, and a value after "=" is kept exactly as written, blanks included.
TEST(SetupArguments, ActionsAndValues) {
    struct Case {
        std::vector<std::wstring> arguments;
        SetupAction action;
        const wchar_t* extra;
        const wchar_t* folder;
        bool error;
        // Defaults let most cases leave out these two flags; a case that omits them expects false.
        bool protect = false;
        // Only the uninstall case that also gives /remove-users-pdfs sets this true; the same
        // switch alone, with no action, must fail.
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
    // Counts from 1, so a failure message names the case by its position in the table.
    int number = 0;
    for (const Case& c : cases) {
        ++number;
        const orvsetup::SetupRequest request = orvsetup::ParseSetupArguments(c.arguments);
        EXPECT_EQ(c.error, !request.error.empty()) << "case " << number;
        // An error case stops here, so its action, arguments and folder columns are never
        // compared; the Install in the case that gives both actions is never checked.
        if (c.error) continue;
        EXPECT_EQ(c.action, request.action) << "case " << number;
        EXPECT_EQ(c.extra, request.arguments) << "case " << number;
        EXPECT_EQ(c.folder, request.unattendedFolder) << "case " << number;
        EXPECT_EQ(c.protect, request.protectFolder) << "case " << number;
        EXPECT_EQ(c.removePdfs, request.removeUsersPdfs) << "case " << number;
    }
}

// A printer bound to a profile: both names in either form, and the
// combinations that cannot stand refused with a message, before anything
// is set up.
TEST(SetupArguments, BoundPrinters) {
    // A refused case gives only the word its message must contain; an accepted one gives the
    // printer and profile the request must carry.
    struct Case {
        std::vector<std::wstring> arguments;
        // When this is null, the profile column is never read and the case only checks the
        // message.
        const wchar_t* printer;  // nullptr: refused
        const wchar_t* profile;
        const char* why = "";  // a word the message must hold
    } cases[] = {
        {{L"/install-printer", L"/printer", L"ORV PDF Creator (Archive)", L"/profile", L"Archive"},
         L"ORV PDF Creator (Archive)", L"Archive"},
        {{L"/PROFILE=Αρχείο", L"/Printer=Greek", L"/install-printer"}, L"Greek",
         L"Αρχείο"},
        // A name may look like a switch; it is the next argument all the same.
        {{L"/install-printer", L"/printer", L"/silent", L"/profile", L"-sOutputFile=x"}, L"/silent",
         L"-sOutputFile=x"},
        {{L"/uninstall-printer", L"/printer", L"Archive printer"}, L"Archive printer", L""},
        {{L"/install-printer", L"/printer", L"Archive"}, nullptr, nullptr, "/profile"},
        {{L"/install-printer", L"/profile", L"Archive"}, nullptr, nullptr, "main printer"},
        {{L"/uninstall-printer", L"/printer", L"A", L"/profile", L"B"}, nullptr, nullptr, "/profile"},
        {{L"/install-printer", L"/profile", L"Archive", L"/printer"}, nullptr, nullptr, "needs a name"},
        {{L"/install-printer", L"/printer=A", L"/printer=B", L"/profile=C"}, nullptr, nullptr, "twice"},
        {{L"/install-printer", L"/printer=A", L"/profile=C", L"/arguments=/silent"}, nullptr, nullptr, "every printer"},
        {{L"/install-printer", L"/printer=A", L"/profile=C", L"/unattended-folder=D:\\J"}, nullptr, nullptr,
         "every printer"},
        {{L"/uninstall-printer", L"/printer=A", L"/remove-users-pdfs"}, nullptr, nullptr, "everything"},
        // The names themselves.
        {{L"/install-printer", L"/printer=A", L"/profile=Default"}, nullptr, nullptr, "Default"},
        {{L"/install-printer", L"/printer=A", L"/profile=a\\b"}, nullptr, nullptr, "cannot hold"},
        {{L"/install-printer", L"/printer=A", L"/profile="}, nullptr, nullptr, "needs a name"},
        {{L"/install-printer", L"/printer=A", L"/profile=" + std::wstring(65, L'p')}, nullptr, nullptr, "at most"},
        {{L"/install-printer", L"/printer=A,B", L"/profile=C"}, nullptr, nullptr, "cannot hold"},
        {{L"/install-printer", L"/printer=", L"/profile=C"}, nullptr, nullptr, "needs a name"},
        {{L"/install-printer", L"/printer=ORV PDF Creator", L"/profile=C"}, nullptr, nullptr, "main printer"},
        {{L"/uninstall-printer", L"/printer=orv pdf creator"}, nullptr, nullptr, "main printer"},
    };
    // Numbers the cases from 1 for the failure messages, as in the test above.
    int number = 0;
    for (const Case& c : cases) {
        ++number;
        const orvsetup::SetupRequest request = orvsetup::ParseSetupArguments(c.arguments);
        if (!c.printer) {
            // Widens the expected word one char at a time, which keeps its meaning only because
            // every word in the table is plain ASCII; the message is narrowed the same way for the
            // failure output.
            EXPECT_NE(std::wstring::npos, request.error.find(std::wstring(c.why, c.why + std::strlen(c.why))))
                << "case " << number << ": " << std::string(request.error.begin(), request.error.end());
            continue;
        }
        // An accepted case must come back with no message at all, not just a short or harmless
        // one.
        EXPECT_EQ(L"", request.error) << "case " << number;
        // printerGiven is what separates a named printer from the main one; the check after the
        // loop shows it stays false when /printer is absent.
        EXPECT_TRUE(request.printerGiven) << "case " << number;
        EXPECT_EQ(c.printer, request.printer) << "case " << number;
        // The uninstall case gives no /profile and expects an empty profile back.
        EXPECT_EQ(c.profile, request.profile) << "case " << number;
    }
    // Without /printer: the main printer, as before.
    EXPECT_FALSE(orvsetup::ParseSetupArguments({L"/install-printer"}).printerGiven);
}

}  // namespace
