// Where the image window was last and what its title is: a registry value
// under HKEY_CURRENT_USER and the ".ini" file beside the executable.
#pragma once

#include <string>

// Reads the text value `name`. 0 when read (`*size` = bytes stored with the
// terminator), -1 when the buffer is too small (`*size` = bytes needed), 1
// when the key or value cannot be read.
int ReadPlacementValue(const char* name, char* buffer, int* size);

// Stores `text` under `name`, creating the key when needed; 0 or -1.
int WritePlacementValue(const char* text, const char* name);

// The window title: section "Window", key "Title" of the title file, or
// "Ghostscript Image". At most 255 characters; a longer title is cut.
std::string ReadImageTitle();
