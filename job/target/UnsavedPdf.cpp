#include "job/target/UnsavedPdf.h"

std::string DescribeUnsavedPdf(const std::string& target, const std::string& reason,
                               const std::string& keptPath) {
    std::string text = "The PDF was created, but it could not be saved as:\n" + target + "\n";
    const size_t end = reason.find_last_not_of(" \t\r\n");
    if (end != std::string::npos) text += reason.substr(0, end + 1) + "\n";
    text += "\nThe finished PDF is kept as:\n" + keptPath +
            "\n\nTry again, save it under another name, or close this message to leave it there.";
    return text;
}
