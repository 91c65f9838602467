// 256-bit AES encryption of a finished PDF. The engine writes RC4 only, so
// for this level the engine writes the PDF without encryption and libqpdf
// encrypts it afterwards (revision 6, AESv3), before the PDF takes its name.
#pragma once

#include "settings/SettingReader.h"

#include <cstdint>
#include <string>

// What the 256-bit level is given: the stored passwords in UTF-8, the form
// revision 6 takes them in, and the stored "-dPermissions" bits.
struct Aes256Protection {
    std::string userPassword;
    std::string ownerPassword;
    std::uint32_t permissions = 0;
};

// True when the stored choices ask for 256-bit AES: the passwords are used
// ("set password" is not exactly "false"), the level is chosen
// (StoredLevelIsAes256), PDF/A is off (a PDF/A file may not be encrypted)
// and a password is stored (without one the engine encrypts nothing either).
bool UsesAes256(const SettingReader& read);

// The stored passwords (their quotes removed by the reader) and
// permission bits, as read.
Aes256Protection StoredAes256Protection(const SettingReader& read);

// Encrypts the PDF at `workPath` (a full path) in place: libqpdf writes
// the encrypted PDF into a new hidden file in the same folder, which then
// takes `workPath`'s name, so the unencrypted file is gone the moment the
// encrypted one is there. On failure the new file is deleted, `workPath`
// keeps the unencrypted PDF (the caller deletes it: it must never take the
// PDF's name) and `error` says why. Lets no exception out.
// The stored permission bits are kept, except that extraction for
// accessibility is always allowed: libqpdf sets that bit for every revision
// from 3 on, as PDF 2.0 tells readers to ignore it.
bool EncryptPdfAes256(const std::string& workPath, const Aes256Protection& protection,
                      std::string& error);
