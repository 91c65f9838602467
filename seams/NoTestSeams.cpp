// Every seam off: what the installer ships.
#include "seams/TestSeams.h"

namespace seams {

DWORD FinishedPdfNameRefusal() { return 0; }
std::wstring UnwritableFolder() { return {}; }
ULONGLONG SpoolLimit() { return 0; }

}  // namespace seams
