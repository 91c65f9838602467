// The texts built from the document information: the pdfmark with its
// PostScript string escaping and date conversion, the creation-date string
// and the user name of the "Automaticly Fill" button.
#include "DocInfoFixtures.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

using docinfo_test::TableWith;
using docinfo_test::Values;

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(PostScriptString, EscapesWhatAStringLiteralNeeds) {
    const TextCase cases[] = {
        {"", ""},
        {"Quarterly report 2009", "Quarterly report 2009"},
        {"a(b)c", "a\\(b\\)c"},
        {"((", "\\(\\("},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
        {std::string("\x00", 1), "\\000"},
        {"\x01\x07\x1F", "\\001\\007\\037"},
        {"\t\n\r", "\\011\\012\\015"},
        {"\x7F", "\\177"},
        {"\x1A", "\\032"},
        // Everything from the blank to the tilde, and all high bytes, as is.
        {" ~%/<>[]{}", " ~%/<>[]{}"},
        // High bytes too, so the text passes the engine's conversion of its
        // arguments to UTF-8 untouched; a double-byte character keeps its
        // trail byte 0x5C as one escaped byte.
        {"Caf\xE9", "Caf\\351"},
        {"\x80\xE9\xFF", "\\200\\351\\377"},
        {"\x95\x5C", "\\225\\\\"},
        {"a\\(b)\x1F", "a\\\\\\(b\\)\\037"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.expected, EscapePostScriptString(c.input)) << c.input;
    }
}

TEST(DscText, DecodesOneStringLiteralAndLeavesEverythingElse) {
    struct DscCase {
        std::string value;
        bool stringForm;
        std::string text;
    };
    const DscCase cases[] = {
        {"(Quarterly report)", true, "Quarterly report"},
        {"  (Quarterly report)\t", true, "Quarterly report"},
        {"()", true, ""},
        {"(a (b) c)", true, "a (b) c"},
        {"(a \\( b)", true, "a ( b"},
        {"(\\)\\(\\\\)", true, ")(\\"},
        {"(\\n\\r\\t\\b\\f)", true, "\n\r\t\b\f"},
        {"(\\101\\60\\7x)", true, "A0\ax"},
        {"(\\1234)", true, "S4"},             // three digits at most
        {"(\\777)", true, "\xFF"},            // 511 modulo 256
        {"(\\q\\%)", true, "q%"},            // other escaped bytes stand for themselves
        {std::string("(\xE9\x00)", 4), true, std::string("\xE9\x00", 2)},
        {"Quarterly report", false, "Quarterly report"},
        {"(a) (b)", false, "(a) (b)"},
        {"(a) tail", false, "(a) tail"},
        {"(open", false, "(open"},
        {"(a \\)", false, "(a \\)"},           // the closing parenthesis is escaped
        {"(", false, "("},
        {")", false, ")"},
        {"", false, ""},
    };
    for (const DscCase& c : cases) {
        EXPECT_EQ(c.stringForm, IsPostScriptStringForm(c.value)) << c.value;
        EXPECT_EQ(c.text, DecodeDscText(c.value)) << c.value;
    }
}

TEST(PdfDate, ConvertsTheAutoFillFormOnly) {
    const TextCase cases[] = {
        {"2009-06-30T14:05:09-05'00'", "D:20090630140509-05'00'"},
        {"2009-06-30T14:05:09+08'00'", "D:20090630140509+08'00'"},
        {"2009-06-30T14:05:09+05'00'", "D:20090630140509+05'00'"},
        {"2024-12-31T23:59:59-00'00'", "D:20241231235959-00'00'"},
        // Anything else is passed as typed.
        {"", ""},
        {"30 June 2009", "30 June 2009"},
        {"2009-06-30", "2009-06-30"},
        {"2009-06-30T14:05:09", "2009-06-30T14:05:09"},
        {"2009-06-30 14:05:09-05'00'", "2009-06-30 14:05:09-05'00'"},
        {"2009-06-30T14:05:09*05'00'", "2009-06-30T14:05:09*05'00'"},
        {"2009-06-30T14:05:09-5'00'", "2009-06-30T14:05:09-5'00'"},
        {"2009-06-30T14:05:09-105'00'", "2009-06-30T14:05:09-105'00'"},
        {"2009-06-30T14:05:09-05'00", "2009-06-30T14:05:09-05'00"},
        {"2009-06-30T14:05:09-05'30'", "2009-06-30T14:05:09-05'30'"},
        {"2009-06-30T14:05:09-05'00' ", "2009-06-30T14:05:09-05'00' "},
        {"2009-O6-30T14:05:09-05'00'", "2009-O6-30T14:05:09-05'00'"},
        {"D:20090630140509-05'00'", "D:20090630140509-05'00'"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.expected, ToPdfDate(c.input)) << c.input;
}

TEST(PdfDate, OnlyPdfDatesReachTheMark) {
    const TextCase cases[] = {
        {"2009-06-30T14:05:09-05'00'", "D:20090630140509-05'00'"},
        {"D:20090630140509-05'00'", "D:20090630140509-05'00'"},
        {"D:20090630140509+05'30", "D:20090630140509+05'30"},
        {"D:20090630140509Z", "D:20090630140509Z"},
        {"D:20090630140509-05", "D:20090630140509-05"},
        {"D:2009", "D:2009"},
        {"D:200906301405", "D:200906301405"},
        // DSC values often stand in parentheses.
        {"(D:20240105093000)", "D:20240105093000"},
        {"(2009-06-30T14:05:09+08'00')", "D:20090630140509+08'00'"},
        // A driver's own format, and other texts, leave the engine's date.
        {"6/30/2009 14:05", ""},
        {"Tue Jun 30 14:05:09 2009", ""},
        {"last (June)", ""},
        {"D:", ""},
        {"D:09", ""},
        {"D:2009063", ""},
        {"D:20091330", ""},
        {"D:20090632", ""},
        {"D:20090630250000", ""},
        {"D:20090630146000", ""},
        {"D:20090630140509+25'00'", ""},
        {"D:20090630140509*05'00'", ""},
        {"D:20090630140509-05'00' ", ""},
        {"d:20090630140509", ""},
        {"((D:2009))", ""},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.expected, CreationDateForMark(c.input)) << c.input;
        EXPECT_EQ(!c.expected.empty(), IsPdfDate(c.expected.empty() ? c.input : c.expected))
            << c.input;
    }
}

TEST(Pdfmark, CarriesEveryTextFieldButTheProducer) {
    struct PdfmarkCase {
        Values values;
        std::string expected;
    };
    const PdfmarkCase cases[] = {
        {Values{}, ""},
        // The producer is the engine's own; blanks around a bare value belong
        // to the comment line.
        {Values{" T ", "A", "", "", "", "C", "P"}, "[ /Title (T) /Author (A) /Creator (C) /DOCINFO pdfmark"},
        {Values{"  ", "", "", "", "", "", ""}, ""},
        {Values{"", "", "Budget", "", "", "", ""}, "[ /Subject (Budget) /DOCINFO pdfmark"},
        {Values{"", "", "", "pdf, (draft)", "", "", ""},
         "[ /Keywords (pdf, \\(draft\\)) /DOCINFO pdfmark"},
        {Values{"", "", "", "", "2009-06-30T14:05:09+08'00'", "", ""},
         "[ /CreationDate (D:20090630140509+08'00') /DOCINFO pdfmark"},
        {Values{"", "", "", "", "6/30/2009 14:05", "", ""}, ""},
        // Text beyond ASCII goes as UTF-16BE: any script, and characters
        // beyond the Basic Multilingual Plane as surrogate pairs.
        {Values{"", "", "Caf\xC3\xA9", "\xCE\xB1\xE6\x97\xA5\xF0\x9F\x98\x80", "6/30/2009 14:05", "", ""},
         "[ /Subject <FEFF00430061006600E9> /Keywords <FEFF03B165E5D83DDE00> /DOCINFO pdfmark"},
        {Values{"T", "A", "S\\1", "K\n2", "2009-06-30T14:05:09-05'00'", "C", "P"},
         "[ /Title (T) /Author (A) /Subject (S\\\\1) /Keywords (K\\0122) "
         "/CreationDate (D:20090630140509-05'00') /Creator (C) /DOCINFO pdfmark"},
        // A form feed ends a comment, a parenthesis a string: neither can
        // end the mark's string.
        {Values{"", "", "a\f) /JS (x", "", "", "", ""},
         "[ /Subject (a\\014\\) /JS \\(x) /DOCINFO pdfmark"},
        // Title, author and creator in the string form: the decoded text
        // overrides the header's, parentheses and all.
        {Values{"(Quarterly report)", "(jsmith)", "", "", "", "(Writer \\(R\\))", "P"},
         "[ /Title (Quarterly report) /Author (jsmith) /Creator (Writer \\(R\\)) /DOCINFO pdfmark"},
        // Escaped bytes of the string form: UTF-8 where they form it, else
        // the ANSI code page (1252 under Wine's default locale).
        {Values{"(Caf\\351 \\f)", "(\\316\\261)", "", "", "", "", ""},
         "[ /Title <FEFF00430061006600E90020000C> /Author <FEFF03B1> /DOCINFO pdfmark"},
        // Not one literal: the text as it stands.
        {Values{"(a) (b)", "(open", "", "", "", "", ""},
         "[ /Title (\\(a\\) \\(b\\)) /Author (\\(open) /DOCINFO pdfmark"},
    };
    for (const PdfmarkCase& c : cases) {
        EXPECT_EQ(c.expected, BuildDocInfoPdfmark(TableWith(c.values))) << c.expected;
    }
}

std::tm Time(int year, int month, int day, int hour, int minute, int second) {
    std::tm time = {};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(PdfDateString, FormatsLocalTimeAndStandardBias) {
    const std::tm june = Time(2009, 6, 30, 14, 5, 9);
    const std::tm newYear = Time(2010, 1, 2, 3, 4, 5);
    struct DateCase {
        const std::tm* time;
        long bias;
        const char* expected;
    };
    const DateCase cases[] = {
        {&june, 300, "2009-06-30T14:05:09-05'00'"},   // five hours west of UTC
        {&june, -480, "2009-06-30T14:05:09+08'00'"},  // eight hours east
        {&june, 0, "2009-06-30T14:05:09-00'00'"},
        {&june, -330, "2009-06-30T14:05:09+05'00'"},  // half hours are truncated
        {&june, 600, "2009-06-30T14:05:09-10'00'"},
        {&june, 59, "2009-06-30T14:05:09-00'00'"},
        {&june, -59, "2009-06-30T14:05:09+00'00'"},
        {&june, 6000, "2009-06-30T14:05:09-100'00'"},
        {&newYear, -60, "2010-01-02T03:04:05+01'00'"},
        {nullptr, 300, "-05'00'"},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(c.expected, FormatPdfDateString(c.time, c.bias)) << c.expected;
    }
}

SYSTEMTIME At(int year, int month, int day, int hour, int minute) {
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    return time;
}

TEST(PdfDateString, BiasIsTheDistanceFromLocalTimeToUtc) {
    struct BiasCase {
        SYSTEMTIME utc;
        SYSTEMTIME local;
        long bias;
    };
    const BiasCase cases[] = {
        {At(2009, 6, 30, 19, 5), At(2009, 6, 30, 14, 5), 300},
        {At(2009, 6, 30, 18, 5), At(2009, 6, 30, 14, 5), 240},  // daylight time in force
        {At(2009, 6, 30, 6, 5), At(2009, 6, 30, 14, 5), -480},
        {At(2009, 7, 1, 1, 5), At(2009, 6, 30, 21, 5), 240},     // across midnight
        {At(2009, 12, 31, 13, 0), At(2010, 1, 1, 0, 0), -660},   // across the year
        {At(2009, 6, 30, 8, 35), At(2009, 6, 30, 14, 5), -330},
        {At(2009, 6, 30, 14, 5), At(2009, 6, 30, 14, 5), 0},
    };
    for (const BiasCase& c : cases) EXPECT_EQ(c.bias, BiasBetween(c.utc, c.local)) << c.bias;
}

// Run once more under two time zones whose daylight saving times cover the
// year between them (CTest sets TZ), so that one of them is in daylight time
// whenever the tests run.
TEST(PdfDateString, IsTheCurrentLocalTimeWithTheOffsetInForce) {
    TIME_ZONE_INFORMATION zone = {};
    const DWORD zoneId = ::GetTimeZoneInformation(&zone);
    const long bias =
        zone.Bias + (zoneId == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : zone.StandardBias);
    SYSTEMTIME before = {};
    ::GetLocalTime(&before);
    const std::string text = GetPdfDateString();
    SYSTEMTIME after = {};
    ::GetLocalTime(&after);

    std::tm local = ToTm(before);
    const std::string atBefore = FormatPdfDateString(&local, bias);
    local = ToTm(after);
    const std::string atAfter = FormatPdfDateString(&local, bias);
    EXPECT_TRUE(text == atBefore || text == atAfter)
        << text << " not " << atBefore << " (daylight time " << (zoneId == TIME_ZONE_ID_DAYLIGHT)
        << ")";
    EXPECT_TRUE(IsPdfDate(ToPdfDate(text))) << text;
}

TEST(LogonUserName, IsTheNameOfTheProcessUser) {
    wchar_t wide[260] = {};
    DWORD size = 260;
    ASSERT_TRUE(::GetUserNameW(wide, &size));
    char expected[520] = {};
    ASSERT_GT(::WideCharToMultiByte(CP_ACP, 0, wide, -1, expected, sizeof expected, nullptr, nullptr),
              1);
    EXPECT_EQ(expected, GetLogonUserName());
}

}  // namespace
