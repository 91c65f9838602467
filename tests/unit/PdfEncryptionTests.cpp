// 256-bit AES encryption of a finished PDF by libqpdf, read back with
// libqpdf itself: revision 6 with AESv3, the permission bits as stored, the
// passwords in UTF-8, and nothing left beside the file in either outcome.
// The end-to-end tests read such a PDF with Linux's qpdf and poppler.
#include "job/finished/PdfEncryption.h"
#include "TestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <qpdf/qpdf-c.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A one-page PDF with a correct cross-reference table.
std::string SmallPdf() {
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length 17 >>\nstream\n0 0 m 100 100 l S\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010u 00000 n \n", static_cast<unsigned>(offset));
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// What libqpdf reads back from an encrypted file with a password.
struct ReadBack {
    bool opened = false;
    int revision = 0;
    int version = 0;
    std::string method;
    std::vector<bool> allowed;
};

ReadBack Open(const std::string& path, const std::string& password) {
    ReadBack result;
    qpdf_data qpdf = qpdf_init();
    qpdf_silence_errors(qpdf);
    qpdf_set_suppress_warnings(qpdf, QPDF_TRUE);
    if (!(qpdf_read(qpdf, path.c_str(), password.c_str()) & QPDF_ERRORS) && qpdf_is_encrypted(qpdf)) {
        result.opened = true;
        const qpdf_oh encrypt = qpdf_oh_get_key(qpdf, qpdf_get_trailer(qpdf), "/Encrypt");
        result.revision = qpdf_oh_get_int_value_as_int(qpdf, qpdf_oh_get_key(qpdf, encrypt, "/R"));
        result.version = qpdf_oh_get_int_value_as_int(qpdf, qpdf_oh_get_key(qpdf, encrypt, "/V"));
        const qpdf_oh filter = qpdf_oh_get_key(
            qpdf, qpdf_oh_get_key(qpdf, qpdf_oh_get_key(qpdf, encrypt, "/CF"), "/StdCF"), "/CFM");
        result.method = qpdf_oh_get_name(qpdf, filter);
        result.allowed = {qpdf_allow_print_low_res(qpdf) != 0,  qpdf_allow_modify_other(qpdf) != 0,
                          qpdf_allow_extract_all(qpdf) != 0,    qpdf_allow_modify_annotation(qpdf) != 0,
                          qpdf_allow_modify_form(qpdf) != 0,    qpdf_allow_accessibility(qpdf) != 0,
                          qpdf_allow_modify_assembly(qpdf) != 0, qpdf_allow_print_high_res(qpdf) != 0};
    }
    // Read, so that libqpdf does not report it as unhandled.
    if (qpdf_has_error(qpdf)) qpdf_get_error(qpdf);
    qpdf_cleanup(&qpdf);
    return result;
}

// A Greek owner password ("Κωδικός ä"), in UTF-8 as the program holds it.
const char kUtf8Owner[] = "\xCE\x9A\xCF\x89\xCE\xB4\xCE\xB9\xCE\xBA\xCF\x8C\xCF\x82 \xC3\xA4";

TEST(Aes256, EncryptsInPlaceWithRevision6AndTheStoredPermissions) {
    struct Case {
        std::uint32_t permissions;
        // print low, modify, copy, annotate, fill forms, accessibility, assemble, print high
        std::vector<bool> allowed;
    };
    // Extraction for accessibility is always allowed: libqpdf sets that bit
    // for every revision from 3 on, as PDF 2.0 has readers ignore it.
    const Case cases[] = {
        {0, {false, false, false, false, false, true, false, false}},
        {2052, {true, false, false, false, false, true, false, true}},
        {3900, {true, true, true, true, true, true, true, true}},
        // A plain 4 is low-quality printing only.
        {4, {true, false, false, false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        const std::string folder = testing_support::MakeEmptyDir("aes" + std::to_string(c.permissions));
        const std::string work = folder + "\\~orv1.tmp";
        WriteFile(work, SmallPdf());
        std::string error;
        ASSERT_TRUE(EncryptPdfAes256(work, {"user pw", kUtf8Owner, c.permissions}, error)) << error;
        EXPECT_EQ(std::vector<std::string>{"~orv1.tmp"}, testing_support::ListFiles(folder)) << "nothing beside it";

        const ReadBack asOwner = Open(work, kUtf8Owner);
        ASSERT_TRUE(asOwner.opened) << c.permissions;
        EXPECT_EQ(6, asOwner.revision);
        EXPECT_EQ(5, asOwner.version);
        EXPECT_EQ("/AESV3", asOwner.method);
        const ReadBack asUser = Open(work, "user pw");
        ASSERT_TRUE(asUser.opened);
        EXPECT_EQ(c.allowed, asUser.allowed) << c.permissions;
        EXPECT_FALSE(Open(work, "").opened) << "opened without a password";
        EXPECT_FALSE(Open(work, std::string(kUtf8Owner, 14)).opened) << "a part of it opened it";
    }
}

TEST(Aes256, AFileThatIsNoPdfFailsAndLeavesNothingNew) {
    const std::string folder = testing_support::MakeEmptyDir("aes-broken");
    const std::string work = folder + "\\~orv2.tmp";
    WriteFile(work, "%PDF-1.4\nnot a PDF at all\n");
    std::string error;
    EXPECT_FALSE(EncryptPdfAes256(work, {"u", "o", 0}, error));
    EXPECT_FALSE(error.empty());
    // The caller deletes the unencrypted file; no second file was left.
    EXPECT_EQ(std::vector<std::string>{"~orv2.tmp"}, testing_support::ListFiles(folder));
}

TEST(Aes256, ChosenOnlyWithTheLevelAPasswordAndWithoutPdfa) {
    using Stored = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* label;
        Stored stored;
        bool uses;
    };
    const Stored chosen = {{"option/encryption", "aes256"},
                           {"command/-dKeyLength", "128"},
                           {"command/-sOwnerPassword", "o"}};
    auto with = [&chosen](const char* key, const char* value) {
        Stored stored = chosen;
        for (auto& row : stored) {
            if (row.first == key) row.second = value;
        }
        if (std::none_of(stored.begin(), stored.end(), [&](auto& row) { return row.first == key; }))
            stored.push_back({key, value});
        return stored;
    };
    const Case cases[] = {
        {"chosen", chosen, true},
        {"no password", with("command/-sOwnerPassword", ""), false},
        {"only a user password",
         {{"option/encryption", "aes256"}, {"command/-dKeyLength", "128"},
          {"command/-sUserPassword", "u"}},
         true},
        {"no encryption key", with("option/encryption", ""), false},
        {"another value", with("option/encryption", "AES256"), false},
        {"an older copy chose 40 since", with("command/-dKeyLength", "40"), false},
        {"set password false", with("option/set password", "false"), false},
        {"set password true", with("option/set password", "true"), true},
        {"PDF/A on", with("option/pdfa", "2b"), false},
        {"PDF/A value unknown", with("option/pdfa", "4u"), true},
    };
    for (const Case& c : cases) {
        const bool uses = UsesAes256([&c](const char* section, const char* key) {
            const std::string name = std::string(section) + "/" + key;
            for (const auto& row : c.stored) {
                if (row.first == name) return row.second;
            }
            return std::string();
        });
        EXPECT_EQ(c.uses, uses) << c.label;
    }
}

}  // namespace
