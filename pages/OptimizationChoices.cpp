/*
 * Maps control IDs to table rows by their offset, and stored PDF/A values to drop-down indexes.
 */
#include "pages/OptimizationChoices.h"

const OptionChoice* ChoiceForControl(const OptionChoice* table, int count, int controlId) {
    // For example, an ID below the first row's ID, or count or more past it, gives null.
    const int row = controlId - table[0].controlId;
    return row >= 0 && row < count ? &table[row] : nullptr;
}

const char* FontCompressionValue(bool checked) { return checked ? "true" : "false"; }

int PdfaChoiceIndex(const std::string& stored) {
    // The search starts at 1 because "Off" has the empty value; unmatched values also fall to 0.
    for (int i = 1; i < PdfaChoiceCount; ++i) {
        if (stored == PdfaChoices[i].value) return i;
    }
    return 0;
}
