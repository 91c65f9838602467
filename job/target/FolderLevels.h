// Making the folder that a folder template names, level by level.
#pragma once

#include <string>

// Makes every missing level of the full path `folder` ("C:\a\b",
// "\\server\share\a"); the root itself is never made. An empty text when
// the folder is there afterwards, else a sentence naming the level that
// could not be made and why. A level that exists as a file is an error.
std::string MakeFolderLevels(const std::string& folder);
