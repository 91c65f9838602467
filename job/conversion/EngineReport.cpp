/*
 * Shortens the engine's error report for display.
 */
#include "job/conversion/EngineReport.h"

std::string EngineReportTail(const std::string& report) {
    const size_t kShown = 1500;
    if (report.size() <= kShown) return report;
    return "..." + report.substr(report.size() - kShown);
}
