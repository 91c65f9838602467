// The Security page's tables and rules: permission sums, key lengths, the
// controls that follow "Set password to protect." and the owner-first rule.
#pragma once

#include "res/resource.h"
#include "settings/OptionChoice.h"

#include <array>
#include <cstdint>
#include <string>

// One access permission of the PDF standard security handler: its box and
// the bit (shift) that a checked box adds to "-dPermissions".
struct PermissionBit {
    int controlId;
    int shift;
};

inline constexpr PermissionBit PermissionBits[] = {
    {IDC_ALLOW_LOW_PRINT, 2},  {IDC_ALLOW_CHANGE, 3},  {IDC_ALLOW_COPY, 4},
    {IDC_ALLOW_COMMENT, 5},    {IDC_ALLOW_FORM_FILL, 8}, {IDC_ALLOW_EXTRACT, 9},
    {IDC_ALLOW_ASSEMBLE, 10},  {IDC_ALLOW_HIGH_PRINT, 11},
};
inline constexpr int PermissionBitCount = 8;
using PermissionBoxes = std::array<bool, PermissionBitCount>;

// "-dKeyLength"; every choice stores "3" as "-dEncryptionR". The 256-bit
// AES level stores "128" (as IDC_KEY_128 does) and ("option",
// "encryption") = "aes256" (settings/ArchiveOptions.h); the RC4 levels
// remove that key.
inline constexpr OptionChoice KeyLengths[] = {
    {IDC_KEY_40, "40", ""},
    {IDC_KEY_128, "128", ""},
    {IDC_KEY_AES256, "128", ""},
};
inline constexpr int KeyLengthCount = 3;
inline constexpr char EncryptionRevision[] = "3";

// The level's button shown for the stored key length and encryption key:
// 256-bit AES where StoredLevelIsAes256, else by key length, 40-bit RC4 for
// an empty or unknown one.
int EncryptionLevelControl(const std::string& keyLength, const std::string& encryption);

// Enabled while "Set password to protect." is checked, in this order.
inline constexpr int SecurityControls[] = {
    IDC_USER_PASSWORD, IDC_OWNER_PASSWORD, IDC_KEY_40,        IDC_KEY_128,  IDC_KEY_AES256,
    IDC_ALLOW_LOW_PRINT, IDC_ALLOW_CHANGE, IDC_ALLOW_COPY,   IDC_ALLOW_COMMENT,
    IDC_ALLOW_FORM_FILL, IDC_ALLOW_EXTRACT, IDC_ALLOW_ASSEMBLE, IDC_ALLOW_HIGH_PRINT,
};

// The plain sum of the checked boxes' values: 0 to 3900, never negative.
std::uint32_t PermissionSum(const PermissionBoxes& checked);
// The sum as stored: "%d" in a zero-filled 65-byte buffer.
std::string PermissionText(std::uint32_t sum);
// The boxes a stored number checks; bits outside the table are ignored.
PermissionBoxes PermissionBoxesFor(std::uint32_t bits);

// Whether "Set password to protect." shows checked at start. The conversion
// passes the stored passwords unless the stored "set password" is exactly
// "false", so the box shows checked whenever a password is stored and the
// value is anything else (no key at all, "True", ...), and for exactly
// "true" even without a password; the page never hides a protection the
// PDF will have.
bool ShowsPasswordProtection(const std::string& setPassword, const std::string& userPassword,
                             const std::string& ownerPassword);

// Whether the page's controls are enabled: none while PDF/A is on (the
// page's note says why; stored passwords are kept, but not used), else
// "Set password to protect." and, while it is checked, the rest.
struct SecurityEnabling {
    bool setPasswordBox;
    bool otherControls;
    bool pdfaNote;
};
SecurityEnabling SecurityEnablingFor(bool pdfaOn, bool setPasswordChecked);

inline constexpr char OwnerFirstNote[] =
    "Note: if you want to set user password, you need set owner password at first!";
inline constexpr char OwnerFirstCaption[] = "Note";

// What a password field does when it loses the focus. Passwords are stored
// with SetPassword; a key whose store flag is false is removed.
struct PasswordCheck {
    bool showNote = false;       // the owner-first note
    bool emptyUserField = false;
    bool storeUser = false;      // write "-sUserPassword" (else remove it)
    bool touchOwner = false;     // the owner check writes or removes "-sOwnerPassword"
    bool storeOwner = false;
    bool touchUser = false;
};

// The user field lost the focus: a user password without an owner password
// is refused (note, field emptied, nothing stored).
PasswordCheck CheckUserPassword(const std::string& user, const std::string& owner);
// The owner field lost the focus: an empty owner field removes both
// passwords and empties the user field, so the field never shows a password
// that the file no longer has; the note shows when the user field had one.
PasswordCheck CheckOwnerPassword(const std::string& user, const std::string& owner);
