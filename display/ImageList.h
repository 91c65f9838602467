// The open display images, newest first. Touched only on the engine's thread.
#pragma once

#include "display/ImageWindow.h"

// The record of (handle, device), or null.
ImageWindow* FindImage(void* handle, void* device);
void LinkImage(ImageWindow* image);
void UnlinkImage(ImageWindow* image);
