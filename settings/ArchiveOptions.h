// Two choices newer than the rest of setting.ini, each in a key of its own
// that an older copy of the program does not read: 256-bit AES encryption
// and PDF/A. Their stored forms and what they mean, shared by the pages that
// store them and the conversion that obeys them.
#pragma once

#include <string>

// ("option", "encryption") for the 256-bit AES level. The level also stores
// -dKeyLength=128 and -dEncryptionR=3, as the 128-bit RC4 level does, so an
// older copy (which fails the whole conversion on any other key length or
// revision) still encrypts, with RC4.
inline constexpr char kAes256EncryptionValue[] = "aes256";

// Whether the stored key length and encryption key choose 256-bit AES. A
// key length other than 128 means an older copy chose another level since:
// that choice is obeyed.
inline bool StoredLevelIsAes256(const std::string& keyLength, const std::string& encryption) {
    return encryption == kAes256EncryptionValue && keyLength == "128";
}

// ("option", "pdfa"): "1b", "2b" or "3b". The part number (1, 2 or 3) of a
// stored value; 0 (off) for an absent, empty or unknown one, so a file
// written before this choice converts exactly as before.
inline int PdfaPart(const std::string& stored) {
    if (stored == "1b") return 1;
    if (stored == "2b") return 2;
    if (stored == "3b") return 3;
    return 0;
}
