#include "display/ImageMessages.h"

#include "display/ImageHandlers.h"

#include <atomic>

namespace {

// Set on one thread, read on the GUI thread.
std::atomic<ImageMessageHandler> g_handler{HandleImageWindowMessage};

}  // namespace

void SetImageMessageHandler(ImageMessageHandler handler) {
    g_handler = handler ? handler : HandleImageWindowMessage;
}

void HandleImageMessage(UINT message, void* image) {
    if (ImageMessageHandler handler = g_handler) handler(message, image);
}
