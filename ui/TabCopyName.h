// The label of a copied tab: the original's base name with the first free
// copy number, "Page" -> "Page (2)", "Page (2)" -> "Page (3)" when taken.
#pragma once

#include <string>
#include <vector>

std::string CopyLabel(const std::string& label, const std::vector<std::string>& existing);
