// What the engine wrote on standard error, as the user is shown it.
#pragma once

#include <string>

// What of the engine's report is shown: only the end of a long one (with
// "..." before it), which holds the engine's reason.
std::string EngineReportTail(const std::string& report);
