// What is done when the PDF's name is already taken: a profile's
// "if exists" option ([option] in its file), which the dialog's question
// and auto-save follow.
#pragma once

#include "settings/SettingReader.h"

#include <string>

enum class IfExists { Ask, Replace, Append, Prepend, NewName };

extern const char kIfExistsKey[];  // "if exists"

struct IfExistsChoice {
    IfExists choice;
    const char* value;  // as stored
    const char* label;  // as the Saving window lists it
};

// Every choice, in the order the Saving window lists them; "ask" first.
extern const IfExistsChoice kIfExistsChoices[];
extern const int kIfExistsChoiceCount;

// The stored text's choice; an empty or unknown text is Ask, so a profile
// file written before the option existed behaves as it did.
IfExists ParseIfExists(const std::string& stored);
IfExists ReadIfExists(const SettingReader& read);
const char* IfExistsValue(IfExists choice);

// What auto-save does, where nobody can be asked: Ask is a new name
// ("name (2).pdf"), as auto-save always did.
IfExists IfExistsWithoutDialog(IfExists stored);
