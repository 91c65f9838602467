// libqpdf's own smart pointers are not used: std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4

#include "job/finished/PdfCombine.h"

#include "framework/Handles.h"
#include "framework/Text.h"

#include <windows.h>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Writes what QPDFWriter gives straight into an open file, so the combined
// PDF is never held in memory as a whole and the hidden file the caller
// made keeps its attributes (opening a hidden file for "wb" is refused).
class HandlePipeline : public Pipeline {
public:
    explicit HandlePipeline(HANDLE file) : Pipeline("combined PDF", nullptr), m_file(file) {}
    void write(unsigned char const* data, size_t size) override {
        const size_t kPiece = 1 << 20;
        while (size > 0) {
            const DWORD piece = static_cast<DWORD>(std::min(size, kPiece));
            DWORD written = 0;
            if (!::WriteFile(m_file, data, piece, &written, nullptr) || written == 0)
                throw std::runtime_error("the combined PDF could not be written (error " +
                                         std::to_string(::GetLastError()) + ")");
            data += written;
            size -= written;
        }
    }
    void finish() override {}

private:
    HANDLE m_file;
};

// Opens a PDF; a wrong or missing password throws QPDFExc with
// qpdf_e_password. Warnings about a damaged file that libqpdf repaired stay
// silent: the repaired document is what is combined.
std::unique_ptr<QPDF> OpenPdf(const std::string& path, const std::string& password) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    // libqpdf opens files by UTF-8 names on Windows.
    pdf->processFile(path.c_str(), password.empty() ? nullptr : password.c_str());
    return pdf;
}

int ClaimedPart(QPDF& pdf) {
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    if (!metadata.isStream()) return 0;
    const std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_generalized);
    return PdfaPartInXmp(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
}

std::string PdfaNote(int existingPart, int newPart) {
    if (newPart == existingPart) return std::string();
    if (newPart != 0 && existingPart == 0)
        return "The existing PDF is not PDF/A, so the combined file is not PDF/A either.";
    if (newPart != 0)
        return "The existing PDF is PDF/A-" + std::to_string(existingPart) + ", the new pages PDF/A-" +
               std::to_string(newPart) + ": the combined file is not PDF/A.";
    return "The existing PDF claims PDF/A-" + std::to_string(existingPart) +
           ", but the new pages were not made as PDF/A: the combined file may not conform.";
}

void Combine(const CombineRequest& request, CombineResult& result) {
    std::unique_ptr<QPDF> existing;
    try {
        existing = OpenPdf(request.existingPath, request.existingPassword);
    } catch (const QPDFExc& failure) {
        if (failure.getErrorCode() != qpdf_e_password) throw;
        result.needsPassword = true;
        result.error = request.existingPassword.empty()
                           ? "The existing PDF is protected by a password."
                           : "The password does not open the existing PDF.";
        return;
    }
    // Kept open until the combined file is written: libqpdf reads the new
    // pages' stream data from it then.
    std::unique_ptr<QPDF> made = OpenPdf(request.newPath, request.newPassword);
    result.pdfaNote = PdfaNote(ClaimedPart(*existing), ClaimedPart(*made));

    QPDFPageDocumentHelper pages(*existing);
    std::vector<QPDFPageObjectHelper> added = QPDFPageDocumentHelper(*made).getAllPages();
    if (request.placement == Placement::Prepend) {
        // Each one goes first, so the last is added first.
        for (auto page = added.rbegin(); page != added.rend(); ++page) pages.addPage(*page, true);
    } else {
        for (QPDFPageObjectHelper& page : added) pages.addPage(page, false);
    }

    fw::FileHandle file(::CreateFileW(fw::Widen(request.outputPath).c_str(), GENERIC_WRITE, 0, nullptr,
                                      TRUNCATE_EXISTING, FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file) {
        result.error = "The combined PDF could not be written (error " + std::to_string(::GetLastError()) + ").";
        return;
    }
    HandlePipeline out(file.Get());
    QPDFWriter writer(*existing);
    writer.setOutputPipeline(&out);
    // Streams go out as they came in: no filter is removed or added.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    // PDF/A wants a line end before "endstream"; it lies outside /Length,
    // so no stream's data changes.
    writer.setNewlineBeforeEndstream(true);
    writer.setPreserveEncryption(false);
    if (made->isEncrypted()) writer.copyEncryptionParameters(*made);
    writer.write();
    result.ok = true;
}

}  // namespace

int PdfaPartInXmp(const std::string& xmp) {
    static const char kName[] = "pdfaid:part";
    for (size_t at = xmp.find(kName); at != std::string::npos; at = xmp.find(kName, at + 1)) {
        size_t value = at + sizeof kName - 1;
        // Attribute form: pdfaid:part="1" or '1', spaces around "=" allowed.
        while (value < xmp.size() && xmp[value] == ' ') ++value;
        if (value < xmp.size() && (xmp[value] == '=' || xmp[value] == '>')) {
            const char opener = xmp[value];
            ++value;
            while (value < xmp.size() && xmp[value] == ' ') ++value;
            if (opener == '=' && value < xmp.size() && (xmp[value] == '"' || xmp[value] == '\'')) ++value;
            if (value >= xmp.size()) return 0;
            const bool single = value + 1 == xmp.size() || !(xmp[value + 1] >= '0' && xmp[value + 1] <= '9');
            if (single && xmp[value] >= '1' && xmp[value] <= '4') return xmp[value] - '0';
        }
    }
    return 0;
}

int ClaimedPdfaPart(const std::string& path, const std::string& password) {
    try {
        std::unique_ptr<QPDF> pdf = OpenPdf(path, password);
        return ClaimedPart(*pdf);
    } catch (...) {
        return 0;
    }
}

CombineResult CombinePdfs(const CombineRequest& request) {
    CombineResult result;
    try {
        Combine(request, result);
    } catch (const std::exception& failure) {
        result = CombineResult();
        result.error = std::string("The PDFs could not be combined: ") + failure.what();
    } catch (...) {
        result = CombineResult();
        result.error = "The PDFs could not be combined.";
    }
    return result;
}
