// The three pages as the main dialog hosts them: what setting.ini holds after
// each kind of click and focus change, and what the pages show at start.
#include "PageFixture.h"

#include "job/input/DocumentInfo.h"
#include "pages/DescriptionFields.h"
#include "pages/OptimizationChoices.h"
#include "pages/SecurityRules.h"
#include "job/conversion/ConversionJob.h"
#include "res/resource.h"
#include "settings/Singleton.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <regex>

namespace {

// On a first start the pages write only the screen preset, so the whole file is compared byte for
// byte.
TEST_F(PagesTest, FirstStartWritesOnlyTheScreenPresetAndShowsTheDefaults) {
    Open();
    EXPECT_EQ("[command]\r\n-dPDFSETTINGS=/screen\r\n", SettingsFile());

    EXPECT_TRUE(::IsWindowVisible(m_pages->Page(kOptimization).m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(m_pages->Page(kDescription).m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(m_pages->Page(kSecurity).m_hWnd));

    // Both loops rely on the preset ids and the colour ids each being consecutive.
    for (int id = IDC_PRESET_SCREEN; id <= IDC_PRESET_DEFAULT; ++id) {
        EXPECT_EQ(id == IDC_PRESET_SCREEN, Checked(kOptimization, id)) << id;
    }
    for (int id = IDC_COLOR_GRAY; id <= IDC_COLOR_CMYK; ++id) {
        EXPECT_EQ(id == IDC_COLOR_RGB, Checked(kOptimization, id)) << id;
    }
    EXPECT_EQ("Smallest PDF for onscreen viewing with only 72 dpi images.",
              Text(kOptimization, IDC_PRESET_DESCRIPTION));
    EXPECT_FALSE(Checked(kOptimization, IDC_COMPRESS_FONTS));

    EXPECT_FALSE(Checked(kSecurity, IDC_SET_PASSWORD));
    EXPECT_TRUE(Checked(kSecurity, IDC_KEY_40));
    for (const PermissionBit& bit : PermissionBits) EXPECT_FALSE(Checked(kSecurity, bit.controlId));
    // Every security control starts disabled, while the set-password box that gates them stays
    // enabled.
    for (int id : SecurityControls) EXPECT_FALSE(Enabled(kSecurity, id)) << id;
    EXPECT_TRUE(Enabled(kSecurity, IDC_SET_PASSWORD));

    for (const DescriptionField& field : DescriptionFields) {
        EXPECT_EQ("", Text(kDescription, field.controlId)) << field.key;
    }
    EXPECT_FALSE(Enabled(kDescription, IDC_PRODUCER));
    EXPECT_FALSE(Enabled(kDescription, IDC_PDF_VERSION));
    // The version list holds four entries, shows the first one and cannot be changed.
    HWND versions = Item(kDescription, IDC_PDF_VERSION);
    EXPECT_EQ(4, ::SendMessageA(versions, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, ::SendMessageA(versions, CB_GETCURSEL, 0, 0));
    EXPECT_EQ("PDF Version 1.5(Adobe Reader 6.x Requested)", Text(kDescription, IDC_PDF_VERSION));
}

// Each click is followed at once by a read of the file, with no focus change in between to trigger
// a save.
TEST_F(PagesTest, OptimizationClicksStoreTheirValuesAtOnce) {
    Open();
    struct Case {
        int control;
        const char* key;
        const char* stored;
    };
    const Case cases[] = {
        {IDC_PRESET_EBOOK, "-dPDFSETTINGS", "/ebook"},
        {IDC_PRESET_PRINTER, "-dPDFSETTINGS", "/printer"},
        {IDC_PRESET_PREPRESS, "-dPDFSETTINGS", "/prepress"},
        {IDC_PRESET_DEFAULT, "-dPDFSETTINGS", "/default"},
        {IDC_PRESET_SCREEN, "-dPDFSETTINGS", "/screen"},
        {IDC_COLOR_GRAY, "-sProcessColorModel", "DeviceGray"},
        {IDC_COLOR_CMYK, "-sProcessColorModel", "DeviceCMYK"},
        {IDC_COLOR_RGB, "-sProcessColorModel", "DeviceRGB"},
        {IDC_COMPRESS_FONTS, "-dCompressFonts", "true"},
        {IDC_COMPRESS_FONTS, "-dCompressFonts", "false"},
    };
    for (const Case& c : cases) {
        Click(kOptimization, c.control);
        EXPECT_EQ(c.stored, Stored("command", c.key)) << c.control;
        // The font box is a check box: the same click toggles it between true and false, and it
        // belongs to no exclusive set.
        if (c.control == IDC_COMPRESS_FONTS) continue;
        // The set stays exclusive although every button is a group of its own.
        const bool preset = c.control >= IDC_PRESET_SCREEN;
        const int first = preset ? IDC_PRESET_SCREEN : IDC_COLOR_GRAY;
        const int last = preset ? IDC_PRESET_DEFAULT : IDC_COLOR_CMYK;
        for (int id = first; id <= last; ++id) {
            EXPECT_EQ(id == c.control, Checked(kOptimization, id)) << c.control << " " << id;
        }
        if (preset) {
            // The table row is found by its offset from IDC_PRESET_SCREEN, the order the rule
            // tests check.
            EXPECT_EQ(OptimizationPresets[c.control - IDC_PRESET_SCREEN].description,
                      Text(kOptimization, IDC_PRESET_DESCRIPTION));
        }
    }
    // Clicking the selected preset writes its value again.
    WriteSetting("command", "-dPDFSETTINGS", "changed by hand");
    Click(kOptimization, IDC_PRESET_SCREEN);
    EXPECT_EQ("/screen", Stored("command", "-dPDFSETTINGS"));
}

// Matching is exact. "/Ebook" and "Gray" are not known values, and "True" leaves the font box
// unchecked.
TEST_F(PagesTest, OptimizationStartsFromStoredValues) {
    struct Case {
        const char* settings;
        int preset, color;
        bool fonts;
        const char* presetAfter;  // what the start leaves in the file
        const char* colorAfter;
    };
    const Case cases[] = {
        {"[command]\n-dPDFSETTINGS=/prepress\n-sProcessColorModel=DeviceCMYK\n-dCompressFonts=true\n",
         IDC_PRESET_PREPRESS, IDC_COLOR_CMYK, true, "/prepress", "DeviceCMYK"},
        // Unknown preset: Screen, and the file follows; unknown colour: RGB
        // shown, the file keeps its text.
        {"[command]\n-dPDFSETTINGS=/Ebook\n-sProcessColorModel=Gray\n-dCompressFonts=True\n",
         IDC_PRESET_SCREEN, IDC_COLOR_RGB, false, "/screen", "Gray"},
        {"[command]\n-dCompressFonts=false\n", IDC_PRESET_SCREEN, IDC_COLOR_RGB, false, "/screen", ""},
    };
    // TearDown at the end of each pass lets Open run again within one test.
    for (const Case& c : cases) {
        Open(c.settings);
        EXPECT_TRUE(Checked(kOptimization, c.preset)) << c.settings;
        EXPECT_TRUE(Checked(kOptimization, c.color)) << c.settings;
        EXPECT_EQ(c.fonts, Checked(kOptimization, IDC_COMPRESS_FONTS)) << c.settings;
        EXPECT_EQ(c.presetAfter, Stored("command", "-dPDFSETTINGS"));
        EXPECT_EQ(c.colorAfter, Stored("command", "-sProcessColorModel"));
        TearDown();
    }
}

// Leaving any description field writes all seven keys, including fields never typed in, with the
// texts the fields hold.
TEST_F(PagesTest, DescriptionStoresAllSevenFieldsWhenOneLosesTheFocus) {
    Open("[description]\n/Creator=Desk Writer\n/Producer=Old Producer\n");
    EXPECT_EQ("Desk Writer", Text(kDescription, IDC_CREATOR));
    EXPECT_EQ("Old Producer", Text(kDescription, IDC_PRODUCER));

    Type(kDescription, IDC_TITLE, "Minutes (draft)");
    EXPECT_FALSE(IsStored("description", "/Title")) << "nothing before the focus moves";
    Focus(kDescription, IDC_AUTHOR);
    const std::string file = SettingsFile();
    for (const char* line : {"/Title=Minutes (draft)\r\n", "/Author=\r\n", "/Subject=\r\n",
                             "/Keywords=\r\n", "/CreationDate=\r\n", "/Creator=Desk Writer\r\n",
                             "/Producer=Old Producer\r\n"}) {
        EXPECT_NE(std::string::npos, file.find(line)) << line << " in\n" << file;
    }

    // Each editable field saves when it is left; the Producer field cannot be.
    for (int id : {IDC_AUTHOR, IDC_SUBJECT, IDC_KEYWORDS, IDC_CREATION_DATE, IDC_CREATOR}) {
        Type(kDescription, id, "text of " + std::to_string(id));
        Focus(kDescription, IDC_TITLE);
        // DescriptionFields is indexed by id minus IDC_TITLE, so the field ids follow the table
        // order.
        EXPECT_EQ("text of " + std::to_string(id),
                  Stored("description", DescriptionFields[id - IDC_TITLE].key));
    }
    // An emptied field is still written, as a key with an empty value; it is not removed.
    Type(kDescription, IDC_SUBJECT, "");
    Focus(kDescription, IDC_TITLE);
    EXPECT_TRUE(IsStored("description", "/Subject"));
    EXPECT_EQ("", Stored("description", "/Subject"));
}

// Automatic fill writes every field at once and leaves the version list disabled on its first
// entry.
TEST_F(PagesTest, AutomaticFillStoresWhatItShows) {
    Open("[description]\n/Title=Old title\n/Subject=Old subject\n");
    Click(kDescription, IDC_AUTO_FILL);

    EXPECT_EQ("out.pdf", Text(kDescription, IDC_TITLE));
    EXPECT_EQ(GetLogonUserName(), Text(kDescription, IDC_AUTHOR));
    EXPECT_FALSE(Text(kDescription, IDC_AUTHOR).empty());
    EXPECT_EQ("", Text(kDescription, IDC_SUBJECT));
    EXPECT_EQ("", Text(kDescription, IDC_KEYWORDS));
    // Only the form of the date is checked: year, month, day, T, time, then a signed offset of
    // hours and minutes, each followed by an apostrophe.
    EXPECT_TRUE(std::regex_match(Text(kDescription, IDC_CREATION_DATE),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d'\d\d')")))
        << Text(kDescription, IDC_CREATION_DATE);
    EXPECT_EQ("Freeware ORV PDF Creator", Text(kDescription, IDC_CREATOR));
    EXPECT_EQ("Freeware ORV PDF Creator", Text(kDescription, IDC_PRODUCER));
    // Stored at once, without a focus change.
    for (const DescriptionField& field : DescriptionFields) {
        EXPECT_EQ(Text(kDescription, field.controlId), Stored("description", field.key)) << field.key;
    }
    EXPECT_FALSE(Enabled(kDescription, IDC_PDF_VERSION));
    EXPECT_EQ(0, ::SendMessageA(Item(kDescription, IDC_PDF_VERSION), CB_GETCURSEL, 0, 0));
}

// Turning the box off only disables the controls; the stored owner password stays.
TEST_F(PagesTest, SetPasswordGatesTheSecurityControlsAndRemovesNothing) {
    Open("[option]\nset password=false\n[command]\n-sOwnerPassword=keep\n");
    Click(kSecurity, IDC_SET_PASSWORD);
    EXPECT_EQ("true", Stored("option", "set password"));
    for (int id : SecurityControls) EXPECT_TRUE(Enabled(kSecurity, id)) << id;

    Click(kSecurity, IDC_SET_PASSWORD);
    EXPECT_EQ("false", Stored("option", "set password"));
    for (int id : SecurityControls) EXPECT_FALSE(Enabled(kSecurity, id)) << id;
    EXPECT_EQ("keep", Stored("command", "-sOwnerPassword"));
}

// At start the box shows what the conversion will do with what is stored:
// checked, with the fields enabled, whenever the PDF gets a password.
TEST_F(PagesTest, SetPasswordShowsWhetherTheConversionEncrypts) {
    // The values are stored quoted. The argument searched for below, "-sOwnerPassword=o", shows
    // the conversion passes them without quotes.
    const char* const kPasswords = "[command]\n-sOwnerPassword=\"o\"\n-sUserPassword=\"u\"\n";
    struct Case {
        const char* stored;  // "set password", or null for no key
        bool passwords;
        bool checked;
    };
    // Per these cases, exactly "true" checks the box on its own, and "false" never does. Any other
    // value, or a missing key, checks it only when passwords are stored.
    const Case cases[] = {
        {nullptr, true, true},  // an older setting.ini: no key, passwords
        {"True", true, true},    {"yes", true, true},   {"false", true, false},
        {"true", true, true},
        {"true", false, true},   // the user's own choice, nothing to pass yet
        {"True", false, false},  {nullptr, false, false},  // a first start
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.stored ? c.stored : "(no key)") +
                                  (c.passwords ? " with passwords" : "");
        const std::string option =
            c.stored ? std::string("[option]\nset password=") + c.stored + "\n" : "";
        Open((option + (c.passwords ? kPasswords : "")).c_str());
        EXPECT_EQ(c.checked, Checked(kSecurity, IDC_SET_PASSWORD)) << label;
        for (int id : SecurityControls) EXPECT_EQ(c.checked, Enabled(kSecurity, id)) << label << id;
        // The box agrees with the arguments the conversion builds.
        const std::vector<std::string> arguments = StoredSwitchArguments(
            [](const char* section, const char* key) {
                return CSingleton::GetInstance().Ini().GetString(section, key);
            });
        const bool encrypts =
            std::find(arguments.begin(), arguments.end(), "-sOwnerPassword=o") != arguments.end();
        // Encryption is expected only when passwords exist and the box is checked, so page and
        // conversion agree in every case.
        EXPECT_EQ(c.passwords && c.checked, encrypts) << label;
        // Opening the page changes nothing that is stored.
        EXPECT_EQ(c.stored ? c.stored : "", Stored("option", "set password")) << label;
        TearDown();
    }
}

// Clicking all eight boxes stores 3900, and clicking them all again stores 0. High print then low
// print, in that order, still sums to 2052.
TEST_F(PagesTest, PermissionAndKeyLengthClicksStoreSumsAndLengths) {
    Open("[option]\nset password=true\n");
    for (const PermissionBit& bit : PermissionBits) Click(kSecurity, bit.controlId);
    EXPECT_EQ("3900", Stored("command", "-dPermissions"));
    for (const PermissionBit& bit : PermissionBits) Click(kSecurity, bit.controlId);
    EXPECT_EQ("0", Stored("command", "-dPermissions"));
    Click(kSecurity, IDC_ALLOW_HIGH_PRINT);
    Click(kSecurity, IDC_ALLOW_LOW_PRINT);
    EXPECT_EQ("2052", Stored("command", "-dPermissions"));

    // No key length is written until a length button is clicked, even though 40 shows as checked.
    EXPECT_FALSE(IsStored("command", "-dKeyLength")) << "nothing until a length is clicked";
    Click(kSecurity, IDC_KEY_128);
    EXPECT_EQ("128", Stored("command", "-dKeyLength"));
    // Both lengths store -dEncryptionR=3.
    EXPECT_EQ("3", Stored("command", "-dEncryptionR"));
    EXPECT_FALSE(Checked(kSecurity, IDC_KEY_40));
    Click(kSecurity, IDC_KEY_40);
    EXPECT_EQ("40", Stored("command", "-dKeyLength"));
    EXPECT_EQ("3", Stored("command", "-dEncryptionR"));
    EXPECT_FALSE(Checked(kSecurity, IDC_KEY_128));
    TearDown();

    struct Case {
        const char* stored;
        std::vector<int> checked;
    };
    const Case cases[] = {
        {"2052", {IDC_ALLOW_LOW_PRINT, IDC_ALLOW_HIGH_PRINT}},
        {"3900", {IDC_ALLOW_LOW_PRINT, IDC_ALLOW_CHANGE, IDC_ALLOW_COPY, IDC_ALLOW_COMMENT,
                  IDC_ALLOW_FORM_FILL, IDC_ALLOW_EXTRACT, IDC_ALLOW_ASSEMBLE, IDC_ALLOW_HIGH_PRINT}},
        {"letters", {}},
        {"48abc", {IDC_ALLOW_COPY, IDC_ALLOW_COMMENT}},
    };
    // Only leading digits are read. "letters" gives 0 and no box; "48abc" gives 48, which is 16
    // for copy plus 32 for comment.
    for (const Case& c : cases) {
        Open((std::string("[command]\n-dPermissions=") + c.stored + "\n-dKeyLength=128\n").c_str());
        for (const PermissionBit& bit : PermissionBits) {
            const bool expected = std::find(c.checked.begin(), c.checked.end(), bit.controlId) !=
                                  c.checked.end();
            EXPECT_EQ(expected, Checked(kSecurity, bit.controlId)) << c.stored << " " << bit.controlId;
        }
        EXPECT_TRUE(Checked(kSecurity, IDC_KEY_128));
        TearDown();
    }
}

TEST_F(PagesTest, UserPasswordNeedsTheOwnerPasswordFirst) {
    Open("[option]\nset password=true\n");
    // The watcher is made after Open, once the main dialog it must leave alone exists.
    MessageBoxWatcher boxes(m_dialog->m_hWnd);
    Type(kSecurity, IDC_USER_PASSWORD, "user pw");
    Focus(kSecurity, IDC_OWNER_PASSWORD);
    // Leaving the user field without an owner password shows exactly one note, with the
    // exclamation icon. It also empties the field and puts the focus back in the owner field.
    EXPECT_EQ(std::vector<std::string>{std::string(OwnerFirstCaption) + "|" + OwnerFirstNote},
              boxes.Seen());
    EXPECT_TRUE(boxes.AllExclamation());
    EXPECT_EQ("", Text(kSecurity, IDC_USER_PASSWORD));
    EXPECT_EQ(Item(kSecurity, IDC_OWNER_PASSWORD), ::GetFocus()) << "where the note asks for";
    EXPECT_FALSE(IsStored("command", "-sUserPassword"));

    // With the owner password first, both are stored.
    Type(kSecurity, IDC_OWNER_PASSWORD, "owner pw");
    Type(kSecurity, IDC_USER_PASSWORD, "user pw");
    Focus(kSecurity, IDC_SET_PASSWORD);
    // Still one note: with the owner password present, no second note appears.
    EXPECT_EQ(1u, boxes.Seen().size());
    EXPECT_EQ("owner pw", Stored("command", "-sOwnerPassword"));
    EXPECT_EQ("user pw", Stored("command", "-sUserPassword"));
}

// The block is movable, as SetClipboardData requires, and holds the text with its terminating NUL.
// It belongs to the clipboard once the call succeeds.
void PutOnClipboard(const std::string& text) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    ASSERT_NE(nullptr, block);
    std::memcpy(::GlobalLock(block), text.c_str(), text.size() + 1);
    ::GlobalUnlock(block);
    EXPECT_NE(nullptr, ::SetClipboardData(CF_TEXT, block));
    ::CloseClipboard();
}

// A control character would be stored as a blank, so the PDF's password
// would not be the one typed: the field refuses it, typed or pasted.
TEST_F(PagesTest, PasswordFieldsRefuseControlCharacters) {
    Open("[option]\nset password=true\n");
    for (const int id : {IDC_OWNER_PASSWORD, IDC_USER_PASSWORD}) {
        SCOPED_TRACE(id);
        HWND field = Item(kSecurity, id);
        Focus(kSecurity, id);
        // Of these ten codes only s, e, c and x are printable. Backspace then removes x, leaving
        // "sec"; tab, DEL, NUL and the other control codes are dropped.
        for (const unsigned code : {unsigned{'s'}, unsigned{'e'}, 0x09u, 0x7Fu, 0x02u, 0x1Fu,
                                    0x00u, unsigned{'c'}, unsigned{'x'}, 0x08u}) {
            ::SendMessageA(field, WM_CHAR, code, 0);
        }
        EXPECT_EQ("sec", Text(kSecurity, id)) << "only the printable ones, and Backspace";

        // A paste is checked as a whole: one tab anywhere refuses all of it, while "ret" is
        // appended to give "secret".
        PutOnClipboard("re\tt");
        ::SendMessageA(field, WM_PASTE, 0, 0);
        EXPECT_EQ("sec", Text(kSecurity, id)) << "a pasted tab refuses the whole text";
        PutOnClipboard("ret");
        ::SendMessageA(field, WM_PASTE, 0, 0);
        EXPECT_EQ("secret", Text(kSecurity, id));
    }
    // Moving into the owner field makes the user field save, and leaving the owner field then
    // makes it save.
    Focus(kSecurity, IDC_OWNER_PASSWORD);
    Focus(kSecurity, IDC_KEY_40);
    EXPECT_EQ("secret", Stored("command", "-sOwnerPassword"));
    EXPECT_EQ("secret", Stored("command", "-sUserPassword"));
}

TEST_F(PagesTest, EmptyingTheOwnerPasswordEmptiesTheUserFieldToo) {
    // A user password is stored so that the owner field is emptied while one exists.
    Open("[option]\nset password=true\n[command]\n-sOwnerPassword=\"o\"\n-sUserPassword=\"u\"\n");
    EXPECT_EQ("u", Text(kSecurity, IDC_USER_PASSWORD));
    MessageBoxWatcher boxes(m_dialog->m_hWnd);
    Type(kSecurity, IDC_OWNER_PASSWORD, "");
    // Leaving the emptied owner field shows one note, removes both keys, clears the user field and
    // keeps the focus in the owner field.
    Focus(kSecurity, IDC_USER_PASSWORD);
    EXPECT_EQ(1u, boxes.Seen().size());
    EXPECT_EQ(Item(kSecurity, IDC_OWNER_PASSWORD), ::GetFocus());
    EXPECT_FALSE(IsStored("command", "-sOwnerPassword"));
    EXPECT_FALSE(IsStored("command", "-sUserPassword"));
    EXPECT_EQ("", Text(kSecurity, IDC_USER_PASSWORD)) << "the field shows what the file holds";

    // Leaving the still empty owner field again shows no second note.
    Focus(kSecurity, IDC_KEY_40);
    EXPECT_EQ(1u, boxes.Seen().size());

    // A new owner password alone: the PDF gets no user password, and the
    // page shows none.
    Type(kSecurity, IDC_OWNER_PASSWORD, "o2");
    Focus(kSecurity, IDC_KEY_40);
    EXPECT_EQ("o2", Stored("command", "-sOwnerPassword"));
    EXPECT_FALSE(IsStored("command", "-sUserPassword"));
    // Still one note: setting an owner password never shows it.
    EXPECT_EQ(1u, boxes.Seen().size());
}

TEST_F(PagesTest, PasswordsReadBackExactlyAsTyped) {
    // Each pair has blanks or quotes at the edges or inside, the cases a quoted INI value must
    // keep whole.
    const char* const passwords[][2] = {
        {" secret ", "\"x\""}, {"'single'", " "}, {"a\"b", "plain"},
    };
    for (const auto& pair : passwords) {
        Open("[option]\nset password=true\n");
        Type(kSecurity, IDC_OWNER_PASSWORD, pair[0]);
        Type(kSecurity, IDC_USER_PASSWORD, pair[1]);
        Focus(kSecurity, IDC_OWNER_PASSWORD);
        EXPECT_EQ(pair[0], Stored("command", "-sOwnerPassword"));
        EXPECT_EQ(pair[1], Stored("command", "-sUserPassword"));
        TearDown();
        // Read by the page at the next start, too.
        m_dialog = std::make_unique<fw::CDialog>(IDD_ORVPDF_DIALOG);
        ASSERT_TRUE(m_dialog->Create(nullptr));
        m_pages = std::make_unique<CPageHost>();
        m_pages->SetUp(*m_dialog);
        EXPECT_EQ(pair[0], Text(kSecurity, IDC_OWNER_PASSWORD));
        EXPECT_EQ(pair[1], Text(kSecurity, IDC_USER_PASSWORD));
        TearDown();
    }
}

// What a field shows, what is stored when it is left and what it shows at
// the next start are the text as typed, in any script, characters beyond
// the BMP included; characters typed one by one into a password field pass
// its filter whole.
TEST_F(PagesTest, FieldsKeepTextsInAnyScript) {
    struct Field {
        PageIndex page;
        int id;
        const char* section;
        const char* key;
        const char* text;
    };
    // The owner password comes before the user password, which needs it.
    const Field fields[] = {
        {kDescription, IDC_TITLE, "description", "/Title", u8"Ελληνικά 日本語 العربية 😀"},
        {kDescription, IDC_AUTHOR, "description", "/Author", u8"Ζωή Παπαδοπούλου"},
        {kDescription, IDC_KEYWORDS, "description", "/Keywords", u8"報告書, تقرير, 🚀"},
        {kSecurity, IDC_OWNER_PASSWORD, "command", "-sOwnerPassword", u8"κλειδί 鍵 🔑"},
        {kSecurity, IDC_USER_PASSWORD, "command", "-sUserPassword", u8"مفتاح"},
    };
    Open("[option]\nset password=true\n");
    {
        // The block ends the watcher, joining its thread, before the dialog is torn down.
        MessageBoxWatcher boxes(m_dialog->m_hWnd);
        // Typing in table order enters the owner password before the user password, so no note may
        // appear. Each Type moves the focus on and saves the previous field; the final Focus saves
        // the last one.
        for (const Field& field : fields) Type(field.page, field.id, field.text);
        Focus(kSecurity, IDC_KEY_40);
        for (const Field& field : fields) {
            EXPECT_EQ(field.text, Text(field.page, field.id)) << field.key;
            EXPECT_EQ(field.text, Stored(field.section, field.key)) << field.key;
        }
        EXPECT_TRUE(boxes.Seen().empty());
    }

    TearDown();
    m_dialog = std::make_unique<fw::CDialog>(IDD_ORVPDF_DIALOG);
    ASSERT_TRUE(m_dialog->Create(nullptr));
    m_pages = std::make_unique<CPageHost>();
    m_pages->SetUp(*m_dialog);
    for (const Field& field : fields) {
        EXPECT_EQ(field.text, Text(field.page, field.id)) << "at the next start: " << field.key;
    }

    // 鍵 and U+1F511 (a surrogate pair) as the keyboard sends them.
    Type(kSecurity, IDC_OWNER_PASSWORD, "");
    // Each UTF-16 unit arrives as its own WM_CHAR, so the password filter must let a lone
    // surrogate through for the pair to arrive whole.
    for (const wchar_t unit : {L'\x9375', L'\xD83D', L'\xDD11'}) {
        ::SendMessageW(Item(kSecurity, IDC_OWNER_PASSWORD), WM_CHAR, unit, 0);
    }
    EXPECT_EQ(u8"鍵🔑", Text(kSecurity, IDC_OWNER_PASSWORD));
}

TEST_F(PagesTest, OlderFilesReadAsBefore) {
    // Unquoted values, and a user password without an owner password, are
    // shown as stored; nothing is refused at start.
    Open("[option]\nset password=true\n[command]\n-sUserPassword=old user\n");
    MessageBoxWatcher boxes(m_dialog->m_hWnd);
    EXPECT_EQ("old user", Text(kSecurity, IDC_USER_PASSWORD));
    EXPECT_EQ("", Text(kSecurity, IDC_OWNER_PASSWORD));
    EXPECT_EQ("old user", Stored("command", "-sUserPassword"));
    // No note even with a user password but no owner password: the rule applies only when a field
    // is left.
    EXPECT_TRUE(boxes.Seen().empty());
}

// CR and LF each become a blank, so the whole text stays one /Title value and its section and key
// lines never reach the file's structure.
TEST_F(PagesTest, ValuesWithLineBreaksStayOnTheirKeysLine) {
    Open();
    WriteSetting("description", "/Title", "name\r\n[command]\r\n-dPDFSETTINGS=/prepress");
    EXPECT_EQ("/screen", Stored("command", "-dPDFSETTINGS"));
    EXPECT_EQ("name  [command]  -dPDFSETTINGS=/prepress", Stored("description", "/Title"));
}

// The 256-bit level stores what an older copy needs to encrypt with RC4
// (-dKeyLength=128, -dEncryptionR=3) and its own key; an RC4 level removes
// that key. At start the stored pair chooses the button.
TEST_F(PagesTest, Aes256LevelStoresTheRc4KeysAndItsOwn) {
    // Choosing AES-256 writes three keys. Choosing 128 afterwards keeps the RC4 pair and removes
    // only the encryption key.
    Open("[option]\nset password=true\n");
    Click(kSecurity, IDC_KEY_AES256);
    EXPECT_EQ("128", Stored("command", "-dKeyLength"));
    EXPECT_EQ("3", Stored("command", "-dEncryptionR"));
    EXPECT_EQ("aes256", Stored("option", "encryption"));
    EXPECT_FALSE(Checked(kSecurity, IDC_KEY_40));
    EXPECT_FALSE(Checked(kSecurity, IDC_KEY_128));
    Click(kSecurity, IDC_KEY_128);
    EXPECT_EQ("128", Stored("command", "-dKeyLength"));
    EXPECT_FALSE(IsStored("option", "encryption"));
    EXPECT_FALSE(Checked(kSecurity, IDC_KEY_AES256));
    TearDown();

    struct Case {
        const char* settings;
        int checked;
    };
    // The stored -dKeyLength decides: encryption=aes256 shows the AES button only with a length of
    // 128.
    const Case cases[] = {
        {"[command]\n-dKeyLength=128\n[option]\nencryption=aes256\n", IDC_KEY_AES256},
        // An older copy chose 40 since: its choice shows.
        {"[command]\n-dKeyLength=40\n[option]\nencryption=aes256\n", IDC_KEY_40},
        {"[command]\n-dKeyLength=128\n[option]\nencryption=rc4\n", IDC_KEY_128},
        {"[command]\n-dKeyLength=128\n", IDC_KEY_128},
    };
    for (const Case& c : cases) {
        Open(c.settings);
        for (int id : {IDC_KEY_40, IDC_KEY_128, IDC_KEY_AES256}) {
            EXPECT_EQ(id == c.checked, Checked(kSecurity, id)) << c.settings << " " << id;
        }
        TearDown();
    }
}

// The PDF/A drop-down stores its level ("Off" removes the key) and shows the
// stored one; while PDF/A is on, the Security page, shown again, has every
// control disabled and its note visible, with the stored passwords kept.
TEST_F(PagesTest, PdfaChoiceStoresItsLevelAndTurnsTheSecurityPageOff) {
    // The stored owner password and set password=true leave the security controls enabled before
    // PDF/A is chosen.
    Open("[command]\n-sOwnerPassword=\"owner\"\n[option]\nset password=true\n");
    HWND pdfa = Item(kOptimization, IDC_PDFA);
    EXPECT_EQ(4, ::SendMessageA(pdfa, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, ::SendMessageA(pdfa, CB_GETCURSEL, 0, 0));
    EXPECT_TRUE(Enabled(kSecurity, IDC_SET_PASSWORD));
    EXPECT_TRUE(Enabled(kSecurity, IDC_OWNER_PASSWORD));
    EXPECT_FALSE(::IsWindowVisible(Item(kSecurity, IDC_PDFA_NOTE)));

    // CB_SETCURSEL sends no CBN_SELCHANGE, so the test sends the notification a user's choice
    // would produce.
    auto choose = [&](int index) {
        ::SendMessageA(pdfa, CB_SETCURSEL, index, 0);
        ::SendMessageA(m_pages->Page(kOptimization).m_hWnd, WM_COMMAND,
                       MAKEWPARAM(IDC_PDFA, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pdfa));
    };
    // List indexes 1 to 3 map to these levels; index 0 is Off.
    const char* const stored[] = {"1b", "2b", "3b"};
    for (int index = 1; index <= 3; ++index) {
        choose(index);
        EXPECT_EQ(stored[index - 1], Stored("option", "pdfa"));
    }
    m_pages->ShowPage(kSecurity);
    EXPECT_FALSE(Enabled(kSecurity, IDC_SET_PASSWORD));
    for (int id : SecurityControls) EXPECT_FALSE(Enabled(kSecurity, id)) << id;
    EXPECT_TRUE(::IsWindowVisible(Item(kSecurity, IDC_PDFA_NOTE)));
    EXPECT_EQ("PDF/A files cannot be encrypted.", Text(kSecurity, IDC_PDFA_NOTE));
    EXPECT_EQ("owner", Stored("command", "-sOwnerPassword")) << "kept";

    m_pages->ShowPage(kOptimization);
    choose(0);
    EXPECT_FALSE(IsStored("option", "pdfa"));
    m_pages->ShowPage(kSecurity);
    EXPECT_TRUE(Enabled(kSecurity, IDC_SET_PASSWORD));
    EXPECT_TRUE(Enabled(kSecurity, IDC_OWNER_PASSWORD));
    EXPECT_FALSE(::IsWindowVisible(Item(kSecurity, IDC_PDFA_NOTE)));
    TearDown();

    const struct {
        const char* value;
        int shown;
    } restored[] = {{"2b", 2}, {"3b", 3}, {"", 0}, {"2u", 0}};
    for (const auto& c : restored) {
        Open((std::string("[option]\npdfa=") + c.value + "\n").c_str());
        EXPECT_EQ(c.shown, ::SendMessageA(Item(kOptimization, IDC_PDFA), CB_GETCURSEL, 0, 0))
            << c.value;
        TearDown();
    }
}

// No control of a page covers another (group boxes frame others by design),
// the controls added later for PDF/A and 256-bit AES included.
TEST_F(PagesTest, NoControlOverlapsAnother) {
    // Controls are compared in pairs within each page, by screen rectangle. IntersectRect is false
    // for rectangles that only share an edge, so touching controls pass.
    Open();
    for (PageIndex page : {kOptimization, kDescription, kSecurity}) {
        std::vector<std::pair<int, RECT>> controls;
        for (HWND child = ::GetWindow(m_pages->Page(page).m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            char kind[32] = {};
            ::GetClassNameA(child, kind, sizeof kind);  // a longer name is cut, which is enough here
            const LONG style = ::GetWindowLongA(child, GWL_STYLE);
            // Group boxes are skipped by style, since ordinary buttons share the Button class.
            if (lstrcmpiA(kind, "Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX) continue;
            RECT r = {};
            ::GetWindowRect(child, &r);
            controls.push_back({::GetDlgCtrlID(child), r});
        }
        for (size_t i = 0; i < controls.size(); ++i) {
            for (size_t j = i + 1; j < controls.size(); ++j) {
                RECT both = {};
                EXPECT_FALSE(::IntersectRect(&both, &controls[i].second, &controls[j].second))
                    << "page " << page << ": " << controls[i].first << " and " << controls[j].first;
            }
        }
    }
}

}  // namespace
