/*
 * Builds the display device once: the callback table plus the GUI thread's start and stop.
 */
#include "display/DisplayDevice.h"

#include "display/DisplayCallbacks.h"
#include "display/GuiThread.h"

const EngineDisplay& DisplayDevice() {
    static const EngineDisplay device = {GetDisplayCallbackTable(), StartGuiThread, StopGuiThread};
    return device;
}
