// How the conversion's plain functions are handed the stored settings, so
// that they can be given any values without a settings file.
#pragma once

#include <functional>
#include <string>

// Reads one value of setting.ini (section, key); empty when not set.
using SettingReader = std::function<std::string(const char* section, const char* key)>;
