// The pages' rules as plain functions: permission sums, the owner-first
// rule, the stored forms of values.
#include "pages/DescriptionFields.h"
#include "pages/OptimizationChoices.h"
#include "pages/SecurityRules.h"
#include "settings/SettingText.h"

#include <gtest/gtest.h>

namespace {

// Marks each given control id's row in PermissionBits. An id with no row checks nothing, and a
// repeated id changes nothing.
PermissionBoxes Boxes(std::initializer_list<int> controls) {
    PermissionBoxes boxes{};
    for (int control : controls) {
        for (int i = 0; i < PermissionBitCount; ++i) {
            if (PermissionBits[i].controlId == control) boxes[i] = true;
        }
    }
    return boxes;
}

// The stored text is the decimal sum. Low plus high print gives 2052, comment gives 32, and the
// three form boxes give 1792; 16 is copy (see below). So 3900 − (2052 + 16 + 32 + 1792) leaves 8
// for change.
TEST(PermissionSums, AreThePlainSumsOfTheCheckedBoxes) {
    struct Case {
        PermissionBoxes boxes;
        const char* stored;
    };
    const Case cases[] = {
        {Boxes({}), "0"},
        {Boxes({IDC_ALLOW_LOW_PRINT, IDC_ALLOW_CHANGE, IDC_ALLOW_COPY, IDC_ALLOW_COMMENT,
                IDC_ALLOW_FORM_FILL, IDC_ALLOW_EXTRACT, IDC_ALLOW_ASSEMBLE, IDC_ALLOW_HIGH_PRINT}),
         "3900"},
        {Boxes({IDC_ALLOW_LOW_PRINT, IDC_ALLOW_HIGH_PRINT}), "2052"},
        {Boxes({IDC_ALLOW_COMMENT}), "32"},
        {Boxes({IDC_ALLOW_FORM_FILL, IDC_ALLOW_EXTRACT, IDC_ALLOW_ASSEMBLE}), "1792"},
    };
    for (const Case& c : cases) {
        const std::uint32_t sum = PermissionSum(c.boxes);
        EXPECT_EQ(c.stored, PermissionText(sum));
        // Read back, the number checks the same boxes.
        EXPECT_EQ(c.boxes, PermissionBoxesFor(sum)) << c.stored;
    }
}

// -3904 as a 32-bit value is 0xFFFFF0C0. Its low twelve bits, 0x0C0, share no bit with 3900
// (0xF3C), so no box is checked.
TEST(PermissionSums, StoredBitsOutsideTheTableAreIgnored) {
    // -3904 as stored by older files: every bit but the eight is set too.
    EXPECT_EQ(Boxes({}), PermissionBoxesFor(static_cast<std::uint32_t>(-3904)));
    EXPECT_EQ(Boxes({IDC_ALLOW_LOW_PRINT, IDC_ALLOW_HIGH_PRINT}), PermissionBoxesFor(0xFFFFF000u | 2052u));
    // 16 alone maps to copy, so 1, 2, 64 and 128 belong to no box.
    EXPECT_EQ(Boxes({IDC_ALLOW_COPY}), PermissionBoxesFor(16u | 1u | 2u | 64u | 128u));
}

// Each row names the field that was left and both texts, then the six expected PasswordCheck
// flags. A user password without an owner password shows the note and empties the user field.
// Emptying the owner field while a user password exists does the same, and also touches both keys
// without storing either.
TEST(OwnerFirstRule, DecidesNoteFieldAndStoredKeys) {
    struct Case {
        const char* label;
        bool ownerField;  // which field lost the focus
        const char* user;
        const char* owner;
        bool note, emptyUser, touchUser, storeUser, touchOwner, storeOwner;
    };
    const Case cases[] = {
        {"user typed without owner", false, "u", "", true, true, true, false, false, false},
        {"user typed after owner", false, "u", "o", false, false, true, true, false, false},
        {"user emptied", false, "", "o", false, false, true, false, false, false},
        {"both empty, user left", false, "", "", false, false, true, false, false, false},
        {"owner typed", true, "", "o", false, false, false, false, true, true},
        {"owner typed with user", true, "u", "o", false, false, false, false, true, true},
        // An emptied owner field takes the user password with it, from the
        // file and from the field.
        {"owner emptied with user", true, "u", "", true, true, true, false, true, false},
        {"owner left empty again", true, "", "", false, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        const PasswordCheck check =
            c.ownerField ? CheckOwnerPassword(c.user, c.owner) : CheckUserPassword(c.user, c.owner);
        EXPECT_EQ(c.note, check.showNote) << c.label;
        EXPECT_EQ(c.emptyUser, check.emptyUserField) << c.label;
        EXPECT_EQ(c.touchUser, check.touchUser) << c.label;
        EXPECT_EQ(c.storeUser, check.storeUser) << c.label;
        EXPECT_EQ(c.touchOwner, check.touchOwner) << c.label;
        EXPECT_EQ(c.storeOwner, check.storeOwner) << c.label;
    }
}

// Rows follow consecutive control ids from IDC_PRESET_SCREEN, and an id just past either end of a
// table finds no row.
TEST(ChoiceTables, RowsFollowTheControlIds) {
    for (int i = 0; i < OptimizationPresetCount; ++i) {
        EXPECT_EQ(&OptimizationPresets[i],
                  ChoiceForControl(OptimizationPresets, OptimizationPresetCount, IDC_PRESET_SCREEN + i));
    }
    EXPECT_EQ(nullptr, ChoiceForControl(OptimizationPresets, OptimizationPresetCount, IDC_PRESET_DEFAULT + 1));
    EXPECT_EQ(nullptr, ChoiceForControl(ColorModels, ColorModelCount, IDC_COLOR_GRAY - 1));
    EXPECT_STREQ("DeviceCMYK", ChoiceForControl(ColorModels, ColorModelCount, IDC_COLOR_CMYK)->value);
    EXPECT_STREQ("128", ChoiceForControl(KeyLengths, KeyLengthCount, IDC_KEY_128)->value);
}

// Each control byte, DEL included, becomes one blank, so "\r\n" turns into two blanks. Bytes above
// 0x7F pass unchanged, and an empty value stays empty.
TEST(SettingText, ControlCharactersBecomeBlanks) {
    EXPECT_EQ("a b c d e", SingleLineSettingValue("a\rb\nc\td\x7f" "e"));
    EXPECT_EQ("name.pdf  [x] k=v", SingleLineSettingValue("name.pdf\r\n[x]\nk=v"));
    EXPECT_EQ("\xe4\xf6 \xfc", SingleLineSettingValue("\xe4\xf6\n\xfc"));
    EXPECT_EQ("", SingleLineSettingValue(""));
}

// Quoting wraps the whole value, keeping blanks at either end, and leaves quotes inside it
// untouched rather than escaping them.
TEST(SettingText, PasswordsAreQuotedWhole) {
    EXPECT_EQ("\" secret \"", QuotedSettingValue(" secret "));
    EXPECT_EQ("\"\"x\"\"", QuotedSettingValue("\"x\""));
}

// The three sources feed title, author and creation date in that order. Subject and keywords stay
// empty, and the last two fields get the same fixed text.
TEST(AutoFill, TextsFollowTheFieldOrder) {
    const DescriptionSources sources = {[] { return std::string("Invoice 12.pdf"); },
                                        [] { return std::string("jsmith"); },
                                        [] { return std::string("2026-12-12T10:00:00+01'00'"); }};
    const DescriptionTexts expected = {"Invoice 12.pdf", "jsmith", "", "",
                                       "2026-12-12T10:00:00+01'00'", "Freeware ORV PDF Creator",
                                       "Freeware ORV PDF Creator"};
    EXPECT_EQ(expected, AutoFillTexts(sources));
}

}  // namespace
