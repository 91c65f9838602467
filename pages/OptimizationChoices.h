// The choices of the Optimization page and the values stored for them in
// setting.ini, section "command".
#pragma once

#include "res/resource.h"
#include "settings/OptionChoice.h"

#include <string>

// "-dPDFSETTINGS"; the row of a control is its offset from IDC_PRESET_SCREEN.
inline constexpr OptionChoice OptimizationPresets[] = {
    {IDC_PRESET_SCREEN, "/screen", "Smallest PDF for onscreen viewing with only 72 dpi images."},
    {IDC_PRESET_EBOOK, "/ebook", "Smaller PDF for online download with image compressed."},
    {IDC_PRESET_PRINTER, "/printer",
     "Large PDF for home and office printers with high-resolution images and Not Embed Fonts."},
    {IDC_PRESET_PREPRESS, "/prepress",
     "Larger PDF for commercial-quality printers with high-resolution images and embeded fonts."},
    {IDC_PRESET_DEFAULT, "/default",
     "PDF for a wide varity of use, possibly at the expense of a larger output file."},
};
inline constexpr int OptimizationPresetCount = 5;

// "-sProcessColorModel"; the row of a control is its offset from IDC_COLOR_GRAY.
inline constexpr OptionChoice ColorModels[] = {
    {IDC_COLOR_GRAY, "DeviceGray", ""},
    {IDC_COLOR_RGB, "DeviceRGB", ""},
    {IDC_COLOR_CMYK, "DeviceCMYK", ""},
};
inline constexpr int ColorModelCount = 3;

// The row for `controlId` in a table whose rows follow the control IDs from
// `table[0].controlId` on; null for a control outside the table.
const OptionChoice* ChoiceForControl(const OptionChoice* table, int count, int controlId);

// "-dCompressFonts": "true" for a checked box, "false" otherwise.
const char* FontCompressionValue(bool checked);

// The "PDF/A:" drop-down, in its order, and the ("option", "pdfa") value
// each item stores; "Off" removes the key (settings/ArchiveOptions.h).
struct PdfaChoice {
    const char* label;
    const char* value;
};
inline constexpr PdfaChoice PdfaChoices[] = {
    {"Off", ""}, {"PDF/A-1b", "1b"}, {"PDF/A-2b", "2b"}, {"PDF/A-3b", "3b"}};
inline constexpr int PdfaChoiceCount = 4;

// The item shown for a stored value: "Off" for an empty or unknown one.
int PdfaChoiceIndex(const std::string& stored);
