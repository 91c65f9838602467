// setting.ini through the real private-profile functions.
#include "TestSupport.h"
#include "framework/Text.h"
#include "settings/Ini.h"
#include "settings/IniFile.h"
#include "settings/SettingText.h"
#include "settings/Singleton.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

namespace ts = testing_support;

// UTF-16LE bytes of UTF-8 text (no byte-order mark).
std::string Utf16Bytes(const std::string& utf8) {
    std::string bytes;
    for (const wchar_t unit : fw::Widen(utf8)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

const char kMark[] = "\xFF\xFE";

// A file as an older copy left it, edited by hand, in code page 1252.
const char kAnsiFile[] =
    "; ORV PDF settings\r\n"
    "[option]\r\n"
    "post action=open\r\n"
    "[command]\r\n"
    "; the owner's own\r\n"
    "-sOwnerPassword=\"Z\xFCrich\"\r\n"
    "-dPDFSETTINGS=/prepress\r\n"
    "[description]\r\n"
    "/Title=Caf\xE9 menu\r\n";

class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        folder_ = ts::MakeEmptyDir("settings");
        CSingleton::GetInstance().SetFolder(folder_);
    }
    CIni& Ini() { return CSingleton::GetInstance().Ini(); }
    std::string FileText() { return ts::ReadFileBytes(folder_ + "\\setting.ini"); }

    std::string folder_;
};

TEST(SettingsPath, OneBackslashBetweenFolderAndFile) {
    EXPECT_EQ("C:\\Tools\\Pdf\\setting.ini", SettingsPathForFolder("C:\\Tools\\Pdf"));
    EXPECT_EQ("C:\\Tools\\Pdf\\setting.ini", SettingsPathForFolder("C:\\Tools\\Pdf\\"));
    EXPECT_EQ("C:\\setting.ini", SettingsPathForFolder("C:\\"));
    EXPECT_EQ("\\setting.ini", SettingsPathForFolder(""));
}

// Without a file name WritePrivateProfileStringA writes to win.ini.
TEST_F(SettingsFile, NothingIsWrittenWhileNoFolderIsSet) {
    Ini().SetPath("");
    ASSERT_EQ(nullptr, CSingleton::GetInstance().SettingsPath());
    WriteSetting("orv-no-folder", "post action", "open");
    char text[64] = {};  // longer values are cut; only emptiness matters
    ::GetProfileStringA("orv-no-folder", "post action", "", text, sizeof text);
    EXPECT_STREQ("", text);
    ::WriteProfileStringA("orv-no-folder", nullptr, nullptr);
}

TEST_F(SettingsFile, MissingFileReadsEmptyEverywhere) {
    EXPECT_EQ("", Ini().GetString("command", "-dPDFSETTINGS"));
    EXPECT_EQ(0u, Ini().GetPermissions());
    EXPECT_STREQ("", Ini().ReadValue(nullptr, "key").get());
    EXPECT_STREQ("", Ini().ReadValue("command", nullptr).get());
    EXPECT_FALSE(ts::FileExists(folder_ + "\\setting.ini"));
}

TEST_F(SettingsFile, ValuesOfAnyLengthAreReadBackWhole) {
    for (size_t length : {0u, 1u, 510u, 511u, 512u, 513u, 1023u, 1024u, 1500u, 5000u}) {
        std::string value;
        for (size_t i = 0; i < length; ++i) value += static_cast<char>('a' + i % 26);
        WriteSetting("description", "/Title", value.c_str());
        EXPECT_EQ(value, Ini().GetString("description", "/Title")) << "length " << length;
    }
}

TEST_F(SettingsFile, EmptyValueAndRemovedKeyReadTheSame) {
    WriteSetting("description", "/Subject", "");
    WriteSetting("command", "-sOwnerPassword", "secret word");
    EXPECT_EQ("secret word", Ini().GetString("command", "-sOwnerPassword"));
    WriteSetting("command", "-sOwnerPassword", nullptr);
    EXPECT_EQ("", Ini().GetString("description", "/Subject"));
    EXPECT_EQ("", Ini().GetString("command", "-sOwnerPassword"));
    std::string text = FileText();
    EXPECT_NE(std::string::npos, text.find("/Subject=")) << text;
    EXPECT_EQ(std::string::npos, text.find("-sOwnerPassword")) << text;
}

TEST_F(SettingsFile, SectionAndKeyNamesIgnoreCaseValuesDoNot) {
    WriteSetting("option", "set password", "True");
    EXPECT_EQ("True", Ini().GetString("OPTION", "Set Password"));
}

TEST_F(SettingsFile, HandEditedFileReadsAsWritten) {
    ts::WriteFileBytes(folder_ + "\\setting.ini",
                                    "[command]\r\n"
                                    "-dPermissions=12abc\r\n"
                                    "-dKeyLength = 128 \r\n"
                                    "garbage line without equals\r\n"
                                    "[description]\r\n"
                                    "/Title=\"quoted\"\r\n");
    EXPECT_EQ(12u, Ini().GetPermissions());
    EXPECT_EQ("128", Ini().GetString("command", "-dKeyLength"));
    EXPECT_EQ("quoted", Ini().GetString("description", "/Title"));
}

// Changes that fit code page 1252 leave the file in it, byte for byte what
// older copies wrote: the same changes made straight through
// WritePrivateProfileStringA with the code page's bytes give the same file.
TEST_F(SettingsFile, AnsiFileStaysByteForByteThroughChangesThatFit) {
    ASSERT_EQ(1252u, ::GetACP()) << "the cases are written in code page 1252";
    const std::string path = folder_ + "\\setting.ini";
    const std::string reference = folder_ + "\\reference.ini";
    ts::WriteFileBytes(path, kAnsiFile);
    ts::WriteFileBytes(reference, kAnsiFile);
    struct Change {
        const char* section;
        const char* key;
        const char* utf8;  // null: the key is removed
        const char* ansi;
    };
    const Change changes[] = {
        {"option", "post action", "open folder", "open folder"},
        {"description", "/Title", "Résumé für Jürgen", "R\xE9sum\xE9 f\xFCr J\xFCrgen"},
        {"description", "/Author", "Ærøskøbing ½ € 5", "\xC6r\xF8sk\xF8" "bing \xBD \x80 5"},
        {"command", "-dPDFSETTINGS", nullptr, nullptr},
        {"new section", "key", "plain", "plain"},
    };
    for (const Change& c : changes) {
        WriteSetting(c.section, c.key, c.utf8);
        ASSERT_TRUE(::WritePrivateProfileStringA(c.section, c.key, c.ansi, reference.c_str()));
        EXPECT_EQ(ts::ReadFileBytes(reference), FileText()) << c.key;
    }
    const std::string text = FileText();
    for (const char* kept : {"; ORV PDF settings\r\n", "; the owner's own\r\n",
                             "-sOwnerPassword=\"Z\xFCrich\"\r\n", "/Title=R\xE9sum\xE9"}) {
        EXPECT_NE(std::string::npos, text.find(kept)) << kept;
    }
    EXPECT_EQ("Ærøskøbing ½ € 5", Ini().GetString("description", "/Author"));
    EXPECT_EQ("Zürich", Ini().GetString("command", "-sOwnerPassword"));
}

// The first value outside the code page turns the file into UTF-16LE with
// its mark, every other line and comment kept; later values of any script
// keep it so. Each value then reads back through CIni, through the wide
// profile call, and through the ANSI one where the code page holds it.
TEST_F(SettingsFile, ValueOutsideTheCodePageTurnsTheFileIntoUtf16Once) {
    ASSERT_EQ(1252u, ::GetACP()) << "the cases are written in code page 1252";
    const std::string path = folder_ + "\\setting.ini";
    ts::WriteFileBytes(path, kAnsiFile);

    WriteSetting("description", "/Subject", "会議の議事録");
    EXPECT_EQ(kMark + Utf16Bytes("; ORV PDF settings\r\n"
                                 "[option]\r\n"
                                 "post action=open\r\n"
                                 "[command]\r\n"
                                 "; the owner's own\r\n"
                                 "-sOwnerPassword=\"Zürich\"\r\n"
                                 "-dPDFSETTINGS=/prepress\r\n"
                                 "[description]\r\n"
                                 "/Title=Café menu\r\n"
                                 "/Subject=会議の議事録\r\n"),
              FileText());

    WriteSetting("description", "/Keywords", "Ελληνικά");
    WriteSetting("description", "/Author", "smile \xF0\x9F\x98\x80");
    WriteSetting("description", "/Creator", "Müller");
    WriteSetting("option", "post action", "open folder");
    WriteSetting("command", "-dPDFSETTINGS", nullptr);
    const std::string text = FileText();
    EXPECT_EQ(kMark, text.substr(0, 2));
    EXPECT_EQ(std::string::npos, text.find(kMark, 2)) << "one mark, at the start";
    EXPECT_EQ(std::string::npos, text.find(Utf16Bytes("-dPDFSETTINGS")));
    EXPECT_NE(std::string::npos, text.find(Utf16Bytes("; the owner's own\r\n")));
    EXPECT_EQ(std::vector<std::string>{"setting.ini"}, ts::ListFiles(folder_))
        << "no temporary file is left";

    struct Case {
        const char* section;
        const char* key;
        const char* utf8;
        const wchar_t* wide;
        const char* ansi;  // null: the code page has no form for it
    };
    const Case cases[] = {
        {"description", "/Subject", "会議の議事録", L"会議の議事録", nullptr},
        {"description", "/Keywords", "Ελληνικά", L"Ελληνικά", nullptr},
        {"description", "/Author", "smile \xF0\x9F\x98\x80", L"smile \U0001F600", nullptr},
        {"description", "/Creator", "Müller", L"Müller", "M\xFCller"},
        {"description", "/Title", "Café menu", L"Café menu", "Caf\xE9 menu"},
        {"command", "-sOwnerPassword", "Zürich", L"Zürich", "Z\xFCrich"},
        {"option", "post action", "open folder", L"open folder", "open folder"},
    };
    const std::wstring widePath = fw::Widen(path);
    for (const Case& c : cases) {
        EXPECT_EQ(c.utf8, Ini().GetString(c.section, c.key)) << c.key;
        wchar_t wide[64] = {};  // longer values would be cut: every case is shorter
        ::GetPrivateProfileStringW(fw::Widen(c.section).c_str(), fw::Widen(c.key).c_str(), L"",
                                   wide, 64, widePath.c_str());
        EXPECT_EQ(std::wstring(c.wide), wide) << c.key;
        if (!c.ansi) continue;
        char ansi[64] = {};  // the same
        ::GetPrivateProfileStringA(c.section, c.key, "", ansi, sizeof ansi, path.c_str());
        EXPECT_EQ(std::string(c.ansi), ansi) << c.key;
    }
}

// A missing file is made ANSI for a value that fits, and with the mark
// alone first for one that does not (a new file the wide call made would be
// ANSI and lose it).
TEST_F(SettingsFile, MissingFileIsMadeInTheEncodingItsFirstValueNeeds) {
    ASSERT_EQ(1252u, ::GetACP()) << "the cases are written in code page 1252";
    struct Case {
        const char* value;
        std::string file;
    };
    const Case cases[] = {
        {"Café", "[description]\r\n/Title=Caf\xE9\r\n"},
        {"Ελληνικά", kMark + Utf16Bytes("[description]\r\n/Title=Ελληνικά\r\n")},
        {"\xF0\x9F\x98\x80", kMark + Utf16Bytes("[description]\r\n/Title=\xF0\x9F\x98\x80\r\n")},
    };
    for (const Case& c : cases) {
        ::DeleteFileA((folder_ + "\\setting.ini").c_str());
        WriteSetting("description", "/Title", c.value);
        EXPECT_EQ(c.file, FileText()) << c.value;
        EXPECT_EQ(c.value, Ini().GetString("description", "/Title"));
        EXPECT_EQ(std::vector<std::string>{"setting.ini"}, ts::ListFiles(folder_)) << c.value;
    }
}

// Text that is not UTF-8 (an ANSI byte passed on by mistake) is refused, as
// is a write without section or path: nothing is written, never a '?'.
TEST_F(SettingsFile, IllFormedTextIsRefusedAndTheFileUntouched) {
    const std::string path = folder_ + "\\setting.ini";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"description", "/Title", "Caf\xE9"},
        {"description", "/Title", "cut \xE4\xBC"},
        {"description", "/T\xFCtel", "x"},
        {"descr\xFF", "/Title", "x"},
        {nullptr, "/Title", "x"},
    };
    const std::string utf16File = kMark + Utf16Bytes("[a]\r\nb=c\r\n");
    for (const std::string& start : {std::string(kAnsiFile), utf16File}) {
        ts::WriteFileBytes(path, start);
        for (const Case& c : cases) {
            EXPECT_FALSE(WriteIniValue(path, c.section, c.key, c.value)) << c.value;
            EXPECT_EQ(start, FileText()) << c.value;
        }
    }
    EXPECT_FALSE(WriteIniValue("", "description", "/Title", "x"));
    EXPECT_TRUE(WriteIniValue(path, "a", "b", "d"));
    EXPECT_EQ("d", Ini().GetString("a", "b"));
}

// What one line holds and the quotes around it survive in any script:
// control characters become blanks, the bytes of multi-byte characters are
// kept, and the reader strips one pair of quotes around UTF-16 text too.
TEST_F(SettingsFile, SingleLineAndQuotedValuesKeepEveryScript) {
    struct Case {
        std::string written;
        std::string read;
    };
    const Case cases[] = {
        {SingleLineSettingValue("日本\r\n[command]\r\n-dPDFSETTINGS=x"),
         "日本  [command]  -dPDFSETTINGS=x"},
        {SingleLineSettingValue("Ελ\tλάς\x7F\xF0\x9F\x98\x80"), "Ελ λάς \xF0\x9F\x98\x80"},
        {QuotedSettingValue(" ключ 鍵 "), " ключ 鍵 "},
        {QuotedSettingValue("\"é\""), "\"é\""},
    };
    for (const Case& c : cases) {
        WriteSetting("command", "-sUserPassword", c.written.c_str());
        EXPECT_EQ(c.read, Ini().GetString("command", "-sUserPassword")) << c.read;
        EXPECT_EQ("", Ini().GetString("command", "-dPDFSETTINGS")) << "no key was added";
    }
}

TEST(Utf16IniBytes, KeepsEveryByteOfTheOldFileAsItsCharacter) {
    struct Case {
        std::string old;
        std::string converted;
    };
    const Case cases[] = {
        {"", kMark},
        {"; note\r\n[a]\r\nk=Caf\xE9\x80\r\n", kMark + Utf16Bytes("; note\r\n[a]\r\nk=Café€\r\n")},
        {"\xEF\xBB\xBFk=\xC3\xA9\n", kMark + Utf16Bytes("k=é\n")},
        {kMark + std::string("k\0=\0", 4), kMark + std::string("k\0=\0", 4)},
        {"\xFE\xFF\0k", "\xFE\xFF\0k"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.converted, Utf16IniBytes(c.old)) << c.old;
    }
}

// The program in a folder named in another script: the file is found and
// written through that name, ANSI as long as the values fit (the same bytes
// as in a folder with a plain name), UTF-16 after one that does not.
TEST(SettingsFolder, NamedInAnyScript) {
    ASSERT_EQ(1252u, ::GetACP()) << "the cases are written in code page 1252";
    const std::string plain = ts::MakeEmptyDir("plain");
    const std::string named = ts::MakeEmptyDir("設定 Ελληνικά \xF0\x9F\x98\x80");
    for (const std::string& folder : {plain, named}) {
        CSingleton::GetInstance().SetFolder(folder);
        WriteSetting("option", "post action", "open");
        WriteSetting("description", "/Title", "Café");
    }
    const std::string ansi = ts::ReadFileBytes(plain + "\\setting.ini");
    EXPECT_EQ("[option]\r\npost action=open\r\n[description]\r\n/Title=Caf\xE9\r\n", ansi);
    EXPECT_EQ(ansi, ts::ReadFileBytes(named + "\\setting.ini"));

    WriteSetting("description", "/Subject", "議事録");
    EXPECT_EQ(kMark, ts::ReadFileBytes(named + "\\setting.ini").substr(0, 2));
    EXPECT_EQ("議事録", CSingleton::GetInstance().Ini().GetString("description", "/Subject"));
    EXPECT_EQ("Café", CSingleton::GetInstance().Ini().GetString("description", "/Title"));
    EXPECT_EQ(std::vector<std::string>{"setting.ini"}, ts::ListFiles(named));
}

TEST(Permissions, ParsesLikeStrtoul) {
    struct Case {
        std::string stored;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"3900", 3900},
        {"abc", 0},
        {"12abc", 12},
        {"   42", 42},
        {"-4", 4294967292u},
        {"99999999999", 4294967295u},
        // Only the first 64 characters count.
        {std::string(63, '0') + "7" + "5", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, ParsePermissions(c.stored)) << c.stored;
}

}  // namespace
