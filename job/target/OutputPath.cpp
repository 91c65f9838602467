/*
 * String helpers for the output path: the ".pdf" suffix rule and the escaping the engine needs.
 */
#include "job/target/OutputPath.h"

#include "framework/Text.h"

std::string WithPdfExtension(const std::string& name) {
    return fw::EndsWith(name, ".pdf") ? name : name + ".pdf";
}

std::string EscapeOutputPathForEngine(const std::string& path) {
    std::string escaped;
    escaped.reserve(path.size());
    for (char c : path) {
        escaped += c;
        // Each '%' is doubled: "50%.pdf" becomes "50%%.pdf".
        if (c == '%') escaped += '%';
    }
    return escaped;
}
