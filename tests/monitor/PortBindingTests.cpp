// Printers bound to a profile, as plain logic: which ports are ours, the
// profile a port's key names (read through a table instead of the
// registry), the command line it gives, the printer names set-up takes,
// and the spooler's list of our ports.
#include "monitor/HandOver.h"
#include "monitor/MonitorKeys.h"
#include "monitor/PortBinding.h"
#include "monitor/PortList.h"
#include "framework/Text.h"

#include <winspool.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using orvmon::PortBinding;
using Kind = orvmon::PortBinding::Kind;

TEST(PortBinding, OnlyOurPortNamesAreOurs) {
    struct Case {
        const wchar_t* port;
        bool ours;
        bool bound;
    } cases[] = {
        {L"ORVPDF:", true, false},
        {L"orvpdf:", true, false},
        {L"ORVPDF2:", true, true},
        {L"OrvPdf17:", true, true},
        {L"ORVPDF9999:", true, true},
        {L"ORVPDF10000:", false, false},  // beyond the last number
        {L"ORVPDF1:", false, false},      // 1 would be the main port twice
        {L"ORVPDF0:", false, false},
        {L"ORVPDF02:", false, false},  // a second name for ORVPDF2:
        {L"ORVPDF2", false, false},
        {L"ORVPDF2:,LPT1:", false, false},  // a comma makes a list of ports
        {L"ORVPDF:x:", false, false},
        {L"ORVPDF-2:", false, false},
        {L"ORVPDF\u00B2:", false, false},  // a superscript two is no digit
        {L"ORVPDF\uFF12:", false, false},  // nor a full-width one
        {L"LPT1:", false, false},
        {L"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ours, orvmon::IsOurPort(c.port)) << fw::Narrow(c.port);
        EXPECT_EQ(c.bound, orvmon::IsBoundPort(c.port)) << fw::Narrow(c.port);
    }
}

TEST(PortBinding, ANewPortTakesTheSmallestFreeNumber) {
    struct Case {
        std::vector<std::wstring> taken;
        std::wstring expected;
    } cases[] = {
        {{}, L"ORVPDF2:"},
        {{L"ORVPDF:"}, L"ORVPDF2:"},
        {{L"ORVPDF2:", L"orvpdf3:"}, L"ORVPDF4:"},
        {{L"ORVPDF3:"}, L"ORVPDF2:"},
        {{L"ORVPDF02:", L"LPT2:", L"ORVPDF2"}, L"ORVPDF2:"},  // no port of ours takes a number
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, orvmon::FreeBoundPort(c.taken));
    std::vector<std::wstring> all;
    for (unsigned number = 2; number <= orvmon::kMaxBoundPort; ++number) {
        all.push_back(L"ORVPDF" + std::to_wstring(number) + L":");
    }
    EXPECT_EQ(L"", orvmon::FreeBoundPort(all));
    all.pop_back();
    EXPECT_EQ(L"ORVPDF2:", orvmon::FreeBoundPort({all.begin() + 1, all.end()}));
}

// The binding comes from the port's key through the reader; the registry
// is written by set-up, yet every value is checked again before it reaches
// a command line.
TEST(PortBinding, AStoredProfileIsCheckedAgainBeforeUse) {
    const std::wstring greek = L"\u0391\u03c1\u03c7\u03b5\u03af\u03bf 2024";
    struct Case {
        const char* situation;
        const wchar_t* port;
        bool stored;
        std::wstring profile;
        Kind expected;
    } cases[] = {
        {"main port", L"ORVPDF:", true, L"Archive", Kind::None},
        {"bound port", L"ORVPDF2:", true, L"Archive", Kind::Profile},
        {"another script and a blank", L"ORVPDF3:", true, greek, Kind::Profile},
        {"a name like a switch is still one argument", L"ORVPDF2:", true, L"-sOutputFile=x", Kind::Profile},
        {"no value", L"ORVPDF2:", false, L"", Kind::Refused},
        {"empty", L"ORVPDF2:", true, L"", Kind::Refused},
        {"the main printer's profile", L"ORVPDF2:", true, L"dEFAULT", Kind::Refused},
        {"a quote to end the argument", L"ORVPDF2:", true, L"x\" /silent \"y", Kind::Refused},
        {"a backslash", L"ORVPDF2:", true, L"..\\x", Kind::Refused},
        {"a slash for a switch", L"ORVPDF2:", true, L"/silent", Kind::Refused},
        {"a line break", L"ORVPDF2:", true, L"a\nb", Kind::Refused},
        {"a tab", L"ORVPDF2:", true, L"a\tb", Kind::Refused},
        {"a leading blank", L"ORVPDF2:", true, L" Archive", Kind::Refused},
        {"a device name", L"ORVPDF2:", true, L"NUL", Kind::Refused},
        {"a lone surrogate", L"ORVPDF2:", true, L"Arch\xD800ive", Kind::Refused},
        {"65 characters", L"ORVPDF2:", true, std::wstring(65, L'x'), Kind::Refused},
        {"64 characters", L"ORVPDF2:", true, std::wstring(64, L'x'), Kind::Profile},
        {"not our port", L"LPT1:", true, L"Archive", Kind::Refused},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> asked;
        const auto read = [&](const std::wstring& port, const wchar_t* name, std::wstring& value) {
            asked.push_back(port + L"|" + name);
            if (!c.stored) return false;
            value = c.profile;
            return true;
        };
        const PortBinding binding = orvmon::BindingOfPort(c.port, read);
        EXPECT_EQ(c.expected, binding.kind) << c.situation;
        EXPECT_EQ(c.expected == Kind::Profile ? c.profile : L"", binding.profile) << c.situation;
        EXPECT_EQ(c.expected == Kind::Refused, !binding.why.empty()) << c.situation << ": " << binding.why;
        // Only a bound port's key is read, and only its profile.
        const std::vector<std::wstring> expectedReads =
            orvmon::IsBoundPort(c.port) ? std::vector<std::wstring>{std::wstring(c.port) + L"|Profile"}
                                        : std::vector<std::wstring>{};
        EXPECT_EQ(expectedReads, asked) << c.situation;
    }
}

PortBinding Bound(const std::wstring& profile) {
    PortBinding binding;
    binding.kind = Kind::Profile;
    binding.profile = profile;
    return binding;
}

// Whatever the profile's name holds, the application's splitter gives back
// one "/profile=NAME" argument, the monitor's arguments after it unchanged
// and in their places. The names with quotes and backslashes cannot pass
// BoundProfileProblem; they show the quoting holds without it.
TEST(PortBinding, TheProfileArrivesAsOneArgumentWhateverItHolds) {
    const std::wstring names[] = {
        L"Archive",
        L"Two words",
        L"\u0391\u03c1\u03c7\u03b5\u03af\u03bf \U0001F4C5",
        L"-sOutputFile=C:\\x.pdf",
        L"say \"hi\"",
        L"a\\\"b",
        L"ends in \\",
        L"two \\\\ \\\\\" backslashes",
        L"x\" /silent \"y",
        L"\t",
    };
    const std::wstring app = L"C:\\Program Files\\ORV PDF\\orvpdf.exe";
    for (const std::wstring& name : names) {
        const std::wstring line = orvmon::JobCommandLine(app, L"/silent", Bound(name), L"Q3", L"doc \"1\"");
        const std::vector<std::string> split = fw::SplitCommandLine(line);
        const std::vector<std::string> expected = {fw::Narrow(app), fw::Narrow(L"/profile=" + name), "/silent",
                                                   "-sOutputFile=Q3", "-sDocumentName=doc \"1\""};
        EXPECT_EQ(expected, split) << fw::Narrow(line);
    }
}

TEST(PortBinding, CommandLineOfEachKindOfBinding) {
    PortBinding refused;
    refused.kind = Kind::Refused;
    refused.why = "the port names no profile";
    struct Case {
        const char* situation;
        PortBinding binding;
        const wchar_t* extra;
        const wchar_t* expected;
    } cases[] = {
        {"main port", {}, L"/silent", L"\"C:\\a\\orvpdf.exe\" /silent \"-sOutputFile=r\" \"-sDocumentName=r.txt\""},
        {"bound, before the administrator's arguments", Bound(L"Archive"), L"/silent /profile Other",
         L"\"C:\\a\\orvpdf.exe\" \"/profile=Archive\" /silent /profile Other \"-sOutputFile=r\" "
         L"\"-sDocumentName=r.txt\""},
        {"bound, no other arguments", Bound(L"Archive"), L"",
         L"\"C:\\a\\orvpdf.exe\" \"/profile=Archive\" \"-sOutputFile=r\" \"-sDocumentName=r.txt\""},
        // A profile that cannot be used: the dialog, so no /silent either.
        {"refused binding", refused, L"/silent",
         L"\"C:\\a\\orvpdf.exe\" \"-sOutputFile=r\" \"-sDocumentName=r.txt\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, orvmon::JobCommandLine(L"C:\\a\\orvpdf.exe", c.extra, c.binding, L"r", L"r.txt"))
            << c.situation;
    }
    // Nobody sees a dialog where a job runs unattended: silent all the same,
    // into the user's folder, with the port's profile where it has one.
    EXPECT_EQ(L"\"C:\\a\\orvpdf.exe\" \"/profile=Archive\" /silent /no-action \"-sOutputFile=C:\\J\\r\" "
              L"\"-sDocumentName=r\"",
              orvmon::UnattendedCommandLine(L"C:\\a\\orvpdf.exe", L"C:\\J\\r", L"r", Bound(L"Archive")));
    EXPECT_EQ(L"\"C:\\a\\orvpdf.exe\" /silent /no-action \"-sOutputFile=C:\\J\\r\" \"-sDocumentName=r\"",
              orvmon::UnattendedCommandLine(L"C:\\a\\orvpdf.exe", L"C:\\J\\r", L"r", refused));
}

TEST(PortBinding, SetUpTakesPrinterNamesTheSpoolerTakes) {
    struct Case {
        std::wstring printer;
        bool usable;
    } cases[] = {
        {L"ORV PDF Creator (Archive)", true},
        {L"\u0391\u03c1\u03c7\u03b5\u03af\u03bf PDF", true},
        {std::wstring(220, L'p'), true},
        {std::wstring(221, L'p'), false},
        {L"", false},
        {L"Archive, Invoices", false},  // a comma separates printers in the spooler's lists
        {L"Archive!", false},
        {L"\\\\server\\Archive", false},
        {L"Say \"PDF\"", false},
        {L"Line\nbreak", false},
        {L" Archive", false},
        {L"Archive ", false},
        {L"ORV PDF Creator", false},  // the main printer is bound to no profile
        {L"orv pdf creator", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.usable, orvmon::PrinterNameProblem(c.printer).empty()) << fw::Narrow(c.printer);
    }
}

// The spooler gives EnumPorts a buffer of the size it asked for; nothing is
// written past it, and a smaller one gets nothing.
TEST(PortBinding, PortListFitsTheBufferExactly) {
    const std::vector<std::wstring> ports = {L"ORVPDF:", L"ORVPDF2:", L"ORVPDF17:"};
    for (DWORD level : {1u, 2u}) {
        DWORD needed = 0, returned = 7;
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER),
                  orvmon::LayOutPorts(ports, level, nullptr, 0, needed, returned));
        EXPECT_EQ(0u, returned);
        ASSERT_GT(needed, 0u);
        std::vector<BYTE> buffer(needed + 64, 0xCD);
        EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER),
                  orvmon::LayOutPorts(ports, level, buffer.data(), needed - 1, needed, returned));
        EXPECT_EQ(std::vector<BYTE>(needed + 64, 0xCD), buffer) << "written into a buffer too small";

        ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
                  orvmon::LayOutPorts(ports, level, buffer.data(), needed, needed, returned));
        ASSERT_EQ(3u, returned);
        EXPECT_EQ(std::vector<BYTE>(64, 0xCD), std::vector<BYTE>(buffer.begin() + needed, buffer.end()))
            << "written past the buffer";
        for (size_t i = 0; i < ports.size(); ++i) {
            if (level == 1) {
                EXPECT_EQ(ports[i], reinterpret_cast<PORT_INFO_1W*>(buffer.data())[i].pName);
            } else {
                const PORT_INFO_2W& info = reinterpret_cast<PORT_INFO_2W*>(buffer.data())[i];
                EXPECT_EQ(ports[i], info.pPortName);
                EXPECT_STREQ(orvmon::kMonitorName, info.pMonitorName);
                EXPECT_EQ(static_cast<DWORD>(PORT_TYPE_WRITE), info.fPortType);
            }
        }
    }
    DWORD needed = 0, returned = 0;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_LEVEL), orvmon::LayOutPorts(ports, 3, nullptr, 0, needed, returned));
}

}  // namespace
