#include "job/conversion/PdfaArguments.h"

#include "job/conversion/EngineReport.h"

#include <cstdio>

std::vector<std::string> PdfaSwitches(int part) {
    if (part < 1 || part > 3) return {};
    return {"-dPDFA=" + std::to_string(part), "-dPDFACompatibilityPolicy=1",
            "-sProcessColorModel=DeviceRGB", "-sColorConversionStrategy=RGB",
            part == 1 ? "-dCompatibilityLevel=1.4" : "-dCompatibilityLevel=1.7"};
}

std::string PdfaOutputIntentPrologue() {
    return "[/_objdef {orv_pdfa_icc} /type /stream /OBJ pdfmark "
           "[{orv_pdfa_icc} << /N 3 >> /PUT pdfmark "
           "[{orv_pdfa_icc} (%rom%iccprofiles/srgb.icc) (r) file /PUT pdfmark "
           "[/_objdef {orv_pdfa_intent} /type /dict /OBJ pdfmark "
           "[{orv_pdfa_intent} << /Type /OutputIntent /S /GTS_PDFA1 "
           "/DestOutputProfile {orv_pdfa_icc} /OutputConditionIdentifier (sRGB) "
           "/Info (sRGB IEC61966-2.1) >> /PUT pdfmark "
           "[{Catalog} << /OutputIntents [ {orv_pdfa_intent} ] >> /PUT pdfmark";
}

std::string PdfaDateMark(const SYSTEMTIME& utc, const std::string& creationDate) {
    // 14 digits and the letters always fit: every field is printed from a
    // WORD no wider than its field in a valid SYSTEMTIME; snprintf cuts a
    // longer (invalid) one at the buffer's end.
    char now[32] = {};
    std::snprintf(now, sizeof now, "D:%04u%02u%02u%02u%02u%02uZ", utc.wYear, utc.wMonth, utc.wDay,
                  utc.wHour, utc.wMinute, utc.wSecond);
    // "D:" and 14 digits: a full date without an offset.
    const size_t kFullDateLength = 16;
    std::string created = creationDate.empty() ? std::string(now) : creationDate;
    if (created.size() == kFullDateLength) created += 'Z';
    return "[/CreationDate (" + created + ") /ModDate (" + now + ") /DOCINFO pdfmark";
}

std::string PdfaConformanceReport(const std::string& engineReport) {
    if (engineReport.find("PDF/A") == std::string::npos) return std::string();
    // All of it: the engine spreads one notice over several lines ("...
    // Annotation set to non-printing,\n not permitted in PDF/A, ..."), and
    // with -q it says nothing else on success. Only the end of a long one.
    return EngineReportTail(engineReport);
}

std::string DescribeConformanceReport(const std::string& pdfPath, const std::string& report) {
    return "The PDF/A file was saved as:\n" + pdfPath +
           "\n\nTo make it conform, the engine left out or changed this:\n" + report;
}
