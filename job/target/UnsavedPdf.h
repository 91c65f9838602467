// What the user is told when a finished PDF could not take its name.
#pragma once

#include <string>

// "The PDF was created, but it could not be saved as ..." with the reason
// and the place where the finished PDF is kept.
std::string DescribeUnsavedPdf(const std::string& target, const std::string& reason,
                               const std::string& keptPath);
