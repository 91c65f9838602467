// The engine's display device as a run of the engine is handed it
// (EngineRun.h): the callback table of DisplayCallbacks.h and the GUI thread
// of GuiThread.h, which owns the device's image windows.
#pragma once

#include "engine/EngineRun.h"

// GetDisplayCallbackTable's table, StartGuiThread and StopGuiThread. Only a
// run that should be able to open windows (a preview) is given it.
const EngineDisplay& DisplayDevice();
