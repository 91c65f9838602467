/*
 * Maps the stored "if exists" text to an IfExists choice and back through the one table
 * kIfExistsChoices. Its first row, Ask, is the fallback in both directions.
 */
#include "job/target/IfExists.h"

const char kIfExistsKey[] = "if exists";

const IfExistsChoice kIfExistsChoices[] = {
    {IfExists::Ask, "ask", "Ask (auto-save: new name)"},
    {IfExists::Replace, "replace", "Replace it"},
    {IfExists::Append, "append", "Append the new pages"},
    {IfExists::Prepend, "prepend", "Prepend the new pages"},
    {IfExists::NewName, "new name", "Save under a new name"},
};
// The count is taken from the table's size, so an added row is counted with no other change.
const int kIfExistsChoiceCount = static_cast<int>(sizeof kIfExistsChoices / sizeof kIfExistsChoices[0]);

IfExists ParseIfExists(const std::string& stored) {
    for (const IfExistsChoice& row : kIfExistsChoices) {
        if (stored == row.value) return row.choice;
    }
    return IfExists::Ask;
}

IfExists ReadIfExists(const SettingReader& read) { return ParseIfExists(read("option", kIfExistsKey)); }

const char* IfExistsValue(IfExists choice) {
    for (const IfExistsChoice& row : kIfExistsChoices) {
        if (row.choice == choice) return row.value;
    }
    return kIfExistsChoices[0].value;
}

// Replace, Append, Prepend and NewName pass through unchanged.
IfExists IfExistsWithoutDialog(IfExists stored) {
    return stored == IfExists::Ask ? IfExists::NewName : stored;
}
