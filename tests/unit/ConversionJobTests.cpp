// The stored switches and the output path as the engine receives them.
#include "job/conversion/ConversionJob.h"
#include "job/conversion/PdfaArguments.h"
#include "job/target/OutputPath.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Stored = std::map<std::string, std::string>;  // "section/key" -> value
using Args = std::vector<std::string>;

Args SwitchesFor(const Stored& stored) {
    return StoredSwitchArguments([&stored](const char* section, const char* key) {
        auto found = stored.find(std::string(section) + "/" + key);
        return found == stored.end() ? std::string() : found->second;
    });
}

const Stored kAllSwitches = {
    {"command/-dPDFSETTINGS", "/prepress"},     {"command/-sProcessColorModel", "DeviceCMYK"},
    {"command/-dCompressFonts", "false"},       {"command/-sOwnerPassword", "own er"},
    {"command/-sUserPassword", "user"},         {"command/-dPermissions", "3900"},
    {"command/-dEncryptionR", "3"},             {"command/-dKeyLength", "128"},
};

TEST(StoredSwitches, FollowTheFixedOrderAndTheSetPasswordGate) {
    struct Case {
        const char* label;
        Stored stored;
        Args expected;
    };
    // kAllSwitches (or `base`) with one key changed.
    auto with = [](const char* key, const char* value, Stored base = kAllSwitches) {
        base[key] = value;
        return base;
    };
    const Stored setFalse = with("option/set password", "false");
    const Stored setTrue = with("option/set password", "true");
    const Stored setCapital = with("option/set password", "False");
    // 256-bit AES: the engine writes no encryption (libqpdf adds it after
    // the run), unless the stored key length says an older copy chose 40
    // since, or the passwords are off.
    const Stored aes = with("option/encryption", "aes256");
    const Stored aesAfterOlderCopy = with("command/-dKeyLength", "40", aes);
    const Stored aesOff = with("option/set password", "false", aes);
    Stored aesNoPassword = aes;
    aesNoPassword.erase("command/-sOwnerPassword");
    aesNoPassword.erase("command/-sUserPassword");
    const Stored pdfa = with("option/pdfa", "1b");
    const Stored pdfa3 = with("option/pdfa", "3b");
    const Stored pdfaEmpty = with("option/pdfa", "");
    const Stored pdfaUnknown = with("option/pdfa", "1B");
    const Args all = {"-dPDFSETTINGS=/prepress", "-sProcessColorModel=DeviceCMYK",
                      "-sColorConversionStrategy=CMYK",
                      "-dCompressFonts=false",   "-sOwnerPassword=own er",
                      "-sUserPassword=user",     "-dPermissions=3900",
                      "-dEncryptionR=3",         "-dKeyLength=128"};
    const Args optimizationOnly(all.begin(), all.begin() + 4);
    Args rc4With40 = all;
    rc4With40.back() = "-dKeyLength=40";
    const Case cases[] = {
        {"nothing stored", {}, {}},
        {"no set password key", kAllSwitches, all},
        {"set password true", setTrue, all},
        {"set password false", setFalse, optimizationOnly},
        {"only exactly false gates", setCapital, all},
        {"aes256", aes, optimizationOnly},
        {"aes256 with a key length of 40", aesAfterOlderCopy,
         rc4With40},
        {"aes256 with set password false", aesOff, optimizationOnly},
        // PDF/A: no encryption, its own colour model at the end.
        {"PDF/A-1b", pdfa,
         {"-dPDFSETTINGS=/prepress", "-dCompressFonts=false", "-dPDFA=1",
          "-dPDFACompatibilityPolicy=1", "-sProcessColorModel=DeviceRGB",
          "-sColorConversionStrategy=RGB", "-dCompatibilityLevel=1.4"}},
        {"PDF/A-3b", pdfa3,
         {"-dPDFSETTINGS=/prepress", "-dCompressFonts=false", "-dPDFA=3",
          "-dPDFACompatibilityPolicy=1", "-sProcessColorModel=DeviceRGB",
          "-sColorConversionStrategy=RGB", "-dCompatibilityLevel=1.7"}},
        // An empty or unknown value is off: exactly the arguments of a file
        // written before PDF/A existed.
        {"PDF/A empty", pdfaEmpty, all},
        {"PDF/A unknown", pdfaUnknown, all},
        {"aes256 without a password: the RC4 switches as before", aesNoPassword,
         {"-dPDFSETTINGS=/prepress", "-sProcessColorModel=DeviceCMYK",
          "-sColorConversionStrategy=CMYK", "-dCompressFonts=false", "-dPermissions=3900",
          "-dEncryptionR=3", "-dKeyLength=128"}},
        {"only the key length",
         {{"option/set password", "true"},
          {"command/-dPDFSETTINGS", "/screen"},
          {"command/-dKeyLength", "40"}},
         {"-dPDFSETTINGS=/screen", "-dKeyLength=40"}},
        {"empty values are left out",
         {{"command/-dPDFSETTINGS", ""}, {"command/-sUserPassword", "u"}},
         {"-sUserPassword=u"}},
        // The colour model alone converts nothing in the engine: its
        // strategy follows it at once.
        {"gray", {{"command/-sProcessColorModel", "DeviceGray"}, {"command/-dCompressFonts", "true"}},
         {"-sProcessColorModel=DeviceGray", "-sColorConversionStrategy=Gray", "-dCompressFonts=true"}},
        {"rgb", {{"command/-sProcessColorModel", "DeviceRGB"}},
         {"-sProcessColorModel=DeviceRGB", "-sColorConversionStrategy=RGB"}},
        {"a model edited by hand is passed alone",
         {{"command/-sProcessColorModel", "devicegray"}},
         {"-sProcessColorModel=devicegray"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, SwitchesFor(c.stored)) << c.label;
}

// An RC4 password is bytes: a non-ASCII one goes as a string literal in
// ASCII holding its bytes in the ANSI code page (1252 under Wine's default
// locale), as a reader sends them; one that does not fit goes as UTF-8.
TEST(StoredSwitches, NonAsciiPasswordsBecomeStringLiterals) {
    const struct {
        const char* key;
        std::string value;
        std::string argument;
    } cases[] = {
        {"-sOwnerPassword", "owner pw", "-sOwnerPassword=owner pw"},
        {"-sOwnerPassword", "Caf\xC3\xA9", "-dOwnerPassword=(Caf\\351)"},
        {"-sUserPassword", "\xC3\xA9t\xC3\xA9 (x) \\", "-dUserPassword=(\\351t\\351 \\(x\\) \\\\)"},
        {"-sUserPassword", "(plain)", "-sUserPassword=(plain)"},
        // Greek does not fit code page 1252: its UTF-8 bytes.
        {"-sOwnerPassword", "\xCE\xB1", "-dOwnerPassword=(\\316\\261)"},
        {"-sProcessColorModel", "Caf\xC3\xA9", "-sProcessColorModel=Caf\xC3\xA9"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.argument, StoredSwitchArgument(c.key, c.value));
}

TEST(OutputPath, PdfIsAppendedUnlessTheNameEndsWithExactlyPdf) {
    const struct {
        const char* typed;
        const char* used;
    } cases[] = {
        {"C:\\a\\report", "C:\\a\\report.pdf"},
        {"C:\\a\\report.pdf", "C:\\a\\report.pdf"},
        {"C:\\a\\report.PDF", "C:\\a\\report.PDF.pdf"},
        {"x.pdf.txt", "x.pdf.txt.pdf"},
        {"pdf", "pdf.pdf"},
        {"", ".pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.used, WithPdfExtension(c.typed)) << c.typed;
}

TEST(OutputPath, PercentSignsAreDoubledForTheEngine) {
    EXPECT_EQ("C:\\out\\50%% off.pdf", EscapeOutputPathForEngine("C:\\out\\50% off.pdf"));
    EXPECT_EQ("%%%%d", EscapeOutputPathForEngine("%%d"));
    EXPECT_EQ("C:\\plain name.pdf", EscapeOutputPathForEngine("C:\\plain name.pdf"));
}

TEST(EngineFailure, TheMessageEndsWithTheEnginesReason) {
    EngineOutcome outcome;
    outcome.status = 255;
    outcome.errorText = std::string(3000, 'x') + "Error: /undefined in foo";
    std::string text = DescribeEngineFailure(outcome, "C:\\a.pdf");
    EXPECT_NE(std::string::npos, text.find("C:\\a.pdf"));
    EXPECT_NE(std::string::npos, text.find("Error: /undefined in foo"));
    EXPECT_LT(text.size(), 1700u);
    EXPECT_FALSE(outcome.Succeeded());
}

TEST(EngineFailure, AnEmptyJobIsNotASuccess) {
    EngineOutcome outcome;
    outcome.pdfFinished = true;
    outcome.pdfWritten = true;
    EXPECT_TRUE(outcome.Succeeded());
    outcome.emptyJob = true;
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_NE(std::string::npos, DescribeEngineFailure(outcome, "C:\\e.pdf").find("was empty"));
}

// The dates PDF/A needs, in the form both the Info dictionary and the XMP
// metadata carry alike; the engine's report kept whole when it names PDF/A.
TEST(Pdfa, DateMarkAndConformanceReport) {
    SYSTEMTIME utc = {};
    utc.wYear = 2026;
    utc.wMonth = 1;
    utc.wDay = 5;
    utc.wHour = 9;
    utc.wMinute = 3;
    utc.wSecond = 7;
    EXPECT_EQ("[/CreationDate (D:20260105090307Z) /ModDate (D:20260105090307Z) /DOCINFO pdfmark",
              PdfaDateMark(utc));
    // A stored date keeps its offset; a full one without gets "Z", as the
    // engine's XMP has it; a shorter one stays as it is.
    EXPECT_EQ("[/CreationDate (D:20240105093000+01'00') /ModDate (D:20260105090307Z) /DOCINFO pdfmark",
              PdfaDateMark(utc, "D:20240105093000+01'00'"));
    EXPECT_EQ("[/CreationDate (D:20240105093000Z) /ModDate (D:20260105090307Z) /DOCINFO pdfmark",
              PdfaDateMark(utc, "D:20240105093000"));
    EXPECT_EQ("[/CreationDate (D:2024) /ModDate (D:20260105090307Z) /DOCINFO pdfmark",
              PdfaDateMark(utc, "D:2024"));

    const struct {
        const char* report;
        const char* kept;
    } cases[] = {
        {"", ""},
        {"GPL Ghostscript: Setting Overprint Mode to 1\n", ""},
        {"GPL Ghostscript 10.00.0: Annotation set to non-printing,\n not permitted in PDF/A, "
         "annotation will not be present in output file\n",
         "GPL Ghostscript 10.00.0: Annotation set to non-printing,\n not permitted in PDF/A, "
         "annotation will not be present in output file\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.kept, PdfaConformanceReport(c.report)) << c.report;
}

}  // namespace
