// Appending and prepending a new PDF's pages to an existing one with
// libqpdf. Fixtures are made here with libqpdf: small PDFs whose pages say
// which file and page they come from, with an outline, document information,
// XMP metadata or encryption where a case needs it. The combined file is
// checked with libqpdf's own "qpdf --check" (QPDFJob) and read back.
// libqpdf's own smart pointers are not used: std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4

#include "job/finished/PdfCombine.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>
#include <vector>

namespace {

using testing_support::FileExists;
using testing_support::MakeEmptyDir;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

struct Fixture {
    Fixture(std::vector<std::string> texts, std::string infoTitle = "", int part = 0, std::string password = "")
        : pageTexts(std::move(texts)), title(std::move(infoTitle)), pdfaPart(part), userPassword(std::move(password)) {}
    std::vector<std::string> pageTexts;
    std::string title;          // /Info /Title and the outline's one item, pointing to page 1
    int pdfaPart;               // XMP metadata claiming this part
    std::string userPassword;   // R6 encryption when not empty
};

std::string ContentFor(const std::string& text) {
    return "BT /F1 12 Tf 72 700 Td (" + text + ") Tj ET\n";
}

void MakePdf(const std::string& path, const Fixture& fixture) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    QPDFPageDocumentHelper pages(pdf);
    for (const std::string& text : fixture.pageTexts) {
        QPDFObjectHandle page = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
        QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /Font << >> >>");
        resources.getKey("/Font").replaceKey("/F1", font);
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, ContentFor(text)));
        pages.addPage(QPDFPageObjectHelper(page), false);
    }
    if (!fixture.title.empty()) {
        QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(fixture.title));
        pdf.getTrailer().replaceKey("/Info", info);
        QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 1 >>"));
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(fixture.title));
        item.replaceKey("/Parent", outlines);
        QPDFObjectHandle dest = QPDFObjectHandle::newArray();
        dest.appendItem(pages.getAllPages().front().getObjectHandle());
        dest.appendItem(QPDFObjectHandle::newName("/Fit"));
        item.replaceKey("/Dest", dest);
        outlines.replaceKey("/First", item);
        outlines.replaceKey("/Last", item);
        pdf.getRoot().replaceKey("/Outlines", outlines);
    }
    if (fixture.pdfaPart != 0) {
        const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                                "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:part=\"" +
                                std::to_string(fixture.pdfaPart) +
                                "\" pdfaid:conformance=\"B\"/></rdf:RDF></x:xmpmeta>";
        QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, xmp);
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        pdf.getRoot().replaceKey("/Metadata", metadata);
    }
    QPDFWriter writer(pdf, path.c_str());
    writer.setStaticID(false);
    if (!fixture.userPassword.empty()) {
        writer.setR6EncryptionParameters(fixture.userPassword.c_str(), "owner-of-fixture", true, true, true, true,
                                         true, true, qpdf_r3p_full, true);
    }
    writer.write();
}

// What "qpdf --check" says, through libqpdf's own command-line code: 0 is
// clean, 3 warnings, 2 errors.
int QpdfCheck(const std::string& path, const std::string& password) {
    QPDFJob job;
    std::vector<std::string> args = {"qpdf", "--check"};
    if (!password.empty()) args.push_back("--password=" + password);
    args.push_back(path);
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    job.initializeFromArgv(argv.data());
    job.run();
    return job.getExitCode();
}

struct ReadBack {
    std::vector<std::string> contents;  // each page's content stream, its filters undone
    std::vector<std::string> stored;    // the same as stored in the file (filters not undone)
    std::string title;
    std::string outlineTarget;  // the text of the page the outline's item points to
    bool encrypted = false;
};

ReadBack Read(const std::string& path, const std::string& password = std::string()) {
    ReadBack result;
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str(), password.empty() ? nullptr : password.c_str());
    result.encrypted = pdf.isEncrypted();
    QPDFObjectHandle outlineDest;
    QPDFObjectHandle outlines = pdf.getRoot().getKey("/Outlines");
    if (outlines.isDictionary()) outlineDest = outlines.getKey("/First").getKey("/Dest").getArrayItem(0);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
        const auto raw = contents.getRawStreamData();
        result.stored.emplace_back(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
        const auto decoded = contents.getStreamData(qpdf_dl_generalized);
        result.contents.emplace_back(reinterpret_cast<const char*>(decoded->getBuffer()), decoded->getSize());
        if (outlineDest.isInitialized() && outlineDest.getObjGen() == page.getObjectHandle().getObjGen())
            result.outlineTarget = result.contents.back();
    }
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary() && info.getKey("/Title").isString()) result.title = info.getKey("/Title").getUTF8Value();
    return result;
}

std::vector<std::string> Contents(const std::vector<std::string>& texts) {
    std::vector<std::string> contents;
    for (const std::string& text : texts) contents.push_back(ContentFor(text));
    return contents;
}

struct Files {
    std::string existing, made, output;
};

Files PrepareFiles(const std::string& name, const Fixture& existing, const Fixture& made) {
    const std::string dir = MakeEmptyDir(name);
    Files files{dir + "\\existing.pdf", dir + "\\new.pdf", dir + "\\out.tmp"};
    MakePdf(files.existing, existing);
    MakePdf(files.made, made);
    WriteFileBytes(files.output, "");
    return files;
}

CombineResult Combine(const Files& files, Placement placement, const std::string& existingPassword = "",
                      const std::string& newPassword = "") {
    CombineRequest request;
    request.existingPath = files.existing;
    request.existingPassword = existingPassword;
    request.newPath = files.made;
    request.newPassword = newPassword;
    request.placement = placement;
    request.outputPath = files.output;
    return CombinePdfs(request);
}

}  // namespace

// The order of the pages, the old pages' content streams as they were
// stored, and the existing file's outline and document information, for
// both placements. The outline still points at the old first page, wherever
// it now stands.
TEST(PdfCombine, AppendAndPrependKeepOldPagesOutlineAndInfo) {
    struct Case {
        const char* name;
        Placement placement;
        std::vector<std::string> order;
    } const cases[] = {
        {"append", Placement::Append, {"Old 1", "Old 2", "New 1"}},
        {"prepend", Placement::Prepend, {"New 1", "New 2", "Old 1", "Old 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool two = c.placement == Placement::Prepend;
        const Files files = PrepareFiles(std::string("order-") + c.name, {{"Old 1", "Old 2"}, "Old report"},
                                         {two ? std::vector<std::string>{"New 1", "New 2"}
                                              : std::vector<std::string>{"New 1"},
                                          "New title"});
        const std::string existingBytes = ReadFileBytes(files.existing);
        const CombineResult result = Combine(files, c.placement);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.pdfaNote.empty());
        EXPECT_EQ(0, QpdfCheck(files.output, ""));
        const ReadBack back = Read(files.output);
        EXPECT_EQ(Contents(c.order), back.contents);
        EXPECT_EQ("Old report", back.title);
        EXPECT_EQ(ContentFor("Old 1"), back.outlineTarget);
        EXPECT_FALSE(back.encrypted);
        // The existing file itself is only read.
        EXPECT_EQ(existingBytes, ReadFileBytes(files.existing));
    }
}

// Stream data is copied as stored: a Flate-compressed old page stays the
// same compressed bytes, an uncompressed one is not compressed.
TEST(PdfCombine, OldContentStreamsKeepTheirStoredBytes) {
    const std::string dir = MakeEmptyDir("stored-bytes");
    const Files files{dir + "\\existing.pdf", dir + "\\new.pdf", dir + "\\out.tmp"};
    MakePdf(files.made, {{"New 1"}});
    {
        // One old page compressed (libqpdf's default when the fixture was
        // written), the other made plain text.
        MakePdf(dir + "\\plain.pdf", {{"Old 1", "Old 2"}});
        QPDF pdf;
        pdf.processFile((dir + "\\plain.pdf").c_str());
        QPDFObjectHandle first = QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle().getKey("/Contents");
        first.replaceStreamData(ContentFor("Old 1"), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        // Written as read: page 2 stays compressed, page 1 plain.
        QPDFWriter writer(pdf, files.existing.c_str());
        writer.setCompressStreams(false);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
    }
    WriteFileBytes(files.output, "");
    const std::vector<std::string> before = Read(files.existing).stored;
    ASSERT_EQ(2u, before.size());
    ASSERT_NE(ContentFor("Old 1"), before[1]) << "the fixture's page 2 should be compressed";
    ASSERT_EQ(ContentFor("Old 1"), before[0]) << "the fixture's page 1 should be plain";
    const CombineResult result = Combine(files, Placement::Prepend);
    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<std::string> after = Read(files.output).stored;
    ASSERT_EQ(3u, after.size());
    EXPECT_EQ(before[0], after[1]);
    EXPECT_EQ(before[1], after[2]);
}

// A protected existing PDF: no password and a wrong one ask for it and
// write nothing; the right one combines, and the result is protected as the
// new PDF is (here: not at all, then with the new PDF's own password).
TEST(PdfCombine, EncryptedExistingPdfNeedsItsPassword) {
    const Fixture existing{{"Old 1", "Old 2"}, "Secret report", 0, "open-me"};
    const Files files = PrepareFiles("encrypted", existing, {{"New 1"}});
    for (const char* password : {"", "wrong"}) {
        SCOPED_TRACE(password);
        const CombineResult refused = Combine(files, Placement::Append, password);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.needsPassword);
        EXPECT_FALSE(refused.error.empty());
        EXPECT_EQ("", ReadFileBytes(files.output));
    }
    const CombineResult result = Combine(files, Placement::Append, "open-me");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(0, QpdfCheck(files.output, ""));
    const ReadBack back = Read(files.output);
    EXPECT_FALSE(back.encrypted);
    EXPECT_EQ(Contents({"Old 1", "Old 2", "New 1"}), back.contents);
    EXPECT_EQ("Secret report", back.title);

    // The new PDF protected: the result takes its protection.
    MakePdf(files.made, {{"New 1"}, "", 0, "new-secret"});
    WriteFileBytes(files.output, "");
    const CombineResult protectedResult = Combine(files, Placement::Prepend, "open-me", "new-secret");
    ASSERT_TRUE(protectedResult.ok) << protectedResult.error;
    EXPECT_EQ(0, QpdfCheck(files.output, "new-secret"));
    const ReadBack protectedBack = Read(files.output, "new-secret");
    EXPECT_TRUE(protectedBack.encrypted);
    EXPECT_EQ(Contents({"New 1", "Old 1", "Old 2"}), protectedBack.contents);
    EXPECT_THROW(Read(files.output, "open-me"), std::exception);
}

// The PDF/A claim of the result: kept where both files claim the same part,
// otherwise the caller is told.
TEST(PdfCombine, PdfaNoteWhenTheClaimsDiffer) {
    struct Case {
        int existingPart, newPart;
        bool noted;
    } const cases[] = {{1, 1, false}, {0, 1, true}, {2, 1, true}, {1, 0, true}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.existingPart) + "/" + std::to_string(c.newPart));
        const Files files = PrepareFiles("pdfa", {{"Old 1"}, "", c.existingPart}, {{"New 1"}, "", c.newPart});
        const CombineResult result = Combine(files, Placement::Append);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(c.noted, !result.pdfaNote.empty()) << result.pdfaNote;
        // The existing file's metadata is the result's.
        EXPECT_EQ(c.existingPart, ClaimedPdfaPart(files.output, ""));
    }
}

TEST(PdfCombine, PdfaPartInXmp) {
    struct Case {
        const char* xmp;
        int part;
    } const cases[] = {
        {"<rdf:Description pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>", 1},
        {"<rdf:Description pdfaid:part='2'/>", 2},
        {"<pdfaid:part>3</pdfaid:part>", 3},
        {"<pdfaid:part> 1 </pdfaid:part>", 1},
        {"xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"", 0},
        {"pdfaid:part=\"12\"", 0},
        {"pdfaid:part=\"5\"", 0},
        {"pdfaid:part=", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.part, PdfaPartInXmp(c.xmp)) << c.xmp;
}

// Files that are no PDF, or missing, fail with a reason and no exception.
TEST(PdfCombine, UnreadableFilesFailWithAReason) {
    const Files files = PrepareFiles("unreadable", {{"Old 1"}}, {{"New 1"}});
    WriteFileBytes(files.existing, "this is no PDF");
    CombineResult result = Combine(files, Placement::Append);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.needsPassword);
    EXPECT_FALSE(result.error.empty());

    MakePdf(files.existing, {{"Old 1"}});
    Files missingNew = files;
    missingNew.made += ".missing";
    result = Combine(missingNew, Placement::Append);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(FileExists(missingNew.made));
}
