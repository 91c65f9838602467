/*
 * Pure helpers behind the Security page, with no window calls. They turn the permission boxes into
 * the stored -dPermissions number and back, and decide what each password field does when it loses
 * the focus. They also pick the encryption-level button from the stored keys and decide which
 * controls are enabled. Each takes and returns plain values.
 */
#include "pages/SecurityRules.h"

#include "settings/ArchiveOptions.h"
#include "settings/RestoreControls.h"

#include <cstdio>

std::uint32_t PermissionSum(const PermissionBoxes& checked) {
    std::uint32_t bits = 0;
    for (int i = 0; i < PermissionBitCount; ++i) {
        // Each checked box ORs in its table bit; all eight checked give bits 2,3,4,5,8,9,10,11,
        // that is 4+8+16+32+256+512+1024+2048 = 3900.
        if (checked[i]) bits |= 1u << PermissionBits[i].shift;
    }
    return bits;
}

std::string PermissionText(std::uint32_t sum) {
    char text[65] = {};  // a sum of the table's bits has at most 4 digits
    // For a sum from PermissionSum (at most 3900) the int cast keeps the value, so 3900 is stored
    // as "3900".
    std::snprintf(text, sizeof text, "%d", static_cast<int>(sum));
    return text;
}

PermissionBoxes PermissionBoxesFor(std::uint32_t bits) {
    PermissionBoxes boxes{};
    for (int i = 0; i < PermissionBitCount; ++i) {
        // Reverses PermissionSum for the table's bits: 3900 checks all eight boxes, while 1 or 2
        // (bits 0 and 1, not in the table) checks none.
        boxes[i] = (bits >> PermissionBits[i].shift) & 1u;
    }
    return boxes;
}

PasswordCheck CheckUserPassword(const std::string& user, const std::string& owner) {
    PasswordCheck check;
    // User "a" with owner "" shows the note, empties the field and leaves storeUser false, so the
    // user key is removed; an empty user field is also removed and shows no note.
    check.showNote = !user.empty() && owner.empty();
    check.emptyUserField = check.showNote;
    check.touchUser = true;
    check.storeUser = !user.empty() && !check.showNote;
    return check;
}

PasswordCheck CheckOwnerPassword(const std::string& user, const std::string& owner) {
    PasswordCheck check;
    check.showNote = !user.empty() && owner.empty();
    check.touchOwner = true;
    check.storeOwner = !owner.empty();
    // Only an empty owner touches the user key, so a non-empty owner leaves the stored user
    // password alone; owner "" with user "a" removes both keys, empties the field and shows the
    // note.
    check.touchUser = owner.empty();
    check.emptyUserField = owner.empty() && !user.empty();
    return check;
}

bool ShowsPasswordProtection(const std::string& setPassword, const std::string& userPassword,
                             const std::string& ownerPassword) {
    if (setPassword == "true") return true;
    // Any value other than exactly "true" or "false", an empty one included, falls to the
    // passwords: "True" with owner "x" shows checked, and "True" with no passwords does not.
    return setPassword != "false" && (!userPassword.empty() || !ownerPassword.empty());
}

int EncryptionLevelControl(const std::string& keyLength, const std::string& encryption) {
    // Key length "128" with "aes256" gives IDC_KEY_AES256; "40" with "aes256" fails
    // StoredLevelIsAes256 and the table gives IDC_KEY_40.
    if (StoredLevelIsAes256(keyLength, encryption)) return IDC_KEY_AES256;
    // The first row of a length: 128 shows the RC4 level.
    return FindChoiceId(keyLength, KeyLengths, KeyLengthCount, IDC_KEY_40);
}

SecurityEnabling SecurityEnablingFor(bool pdfaOn, bool setPasswordChecked) {
    // PDF/A wins over the box: with it on, even a checked box leaves every control disabled and
    // only the note shown.
    if (pdfaOn) return {false, false, true};
    return {true, setPasswordChecked, false};
}
