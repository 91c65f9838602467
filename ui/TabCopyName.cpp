#include "ui/TabCopyName.h"

#include <algorithm>

namespace {

bool IsDigit(char c, char low) { return c >= low && c <= '9'; }

}  // namespace

std::string CopyLabel(const std::string& label, const std::vector<std::string>& existing) {
    const size_t n = label.size();
    std::string base = label;
    const char* separator = " ";
    // A label that already ends in a copy number "(2)".."(99)" keeps its base;
    // a lone "(1)" or "(0)" is part of the name.
    if (n > 3 && label[n - 1] == ')' && label[n - 3] == '(' && IsDigit(label[n - 2], '2')) {
        base = label.substr(0, n - 3);
        separator = "";
    } else if (n > 3 && label[n - 1] == ')' && label[n - 4] == '(' && IsDigit(label[n - 3], '1') &&
               IsDigit(label[n - 2], '0')) {
        base = label.substr(0, n - 4);
        separator = "";
    }
    for (int k = 2;; ++k) {
        std::string candidate = base + separator + "(" + std::to_string(k) + ")";
        if (std::find(existing.begin(), existing.end(), candidate) == existing.end()) return candidate;
    }
}
