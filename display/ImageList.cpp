/*
 * Keeps the open image records as a singly linked list through each record's next field, with new
 * records pushed at the head.
 */
#include "display/ImageList.h"

namespace {
ImageWindow* g_first = nullptr;
}  // namespace

ImageWindow* FindImage(void* handle, void* device) {
    for (ImageWindow* image = g_first; image; image = image->next) {
        if (image->handle == handle && image->device == device) return image;
    }
    return nullptr;
}

void LinkImage(ImageWindow* image) {
    image->next = g_first;
    g_first = image;
}

// Walking the address of each link unlinks the head and inner records alike; a record not in the
// list is left untouched.
void UnlinkImage(ImageWindow* image) {
    for (ImageWindow** link = &g_first; *link; link = &(*link)->next) {
        if (*link == image) {
            *link = image->next;
            image->next = nullptr;
            return;
        }
    }
}
