// The remembered output folder of the selected profile. "Default" keeps it
// where it always was (the registry value DefaultDir), so an older copy of
// the program proposes the same folder; every other profile keeps its own
// in its file ([option] "last folder"), and proposes Default's until it has
// one.
#pragma once

#include "settings/RegStore.h"

#include <string>

extern const char kLastFolderKey[];  // "last folder"

// The folder to propose for the selected profile (ReadDefaultDir's rules for
// Default and as the fallback).
std::string ReadProfileFolder(CRegStore& store, const std::string& exeFolder);

// Remembers the folder of chosenPath (up to its last backslash) for the
// selected profile; `store` as ReadProfileFolder left it.
void WriteProfileFolder(CRegStore& store, const std::string& chosenPath);
