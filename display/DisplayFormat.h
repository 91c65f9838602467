// The engine's display raster as the image window keeps it: the format word
// the engine describes it with, the bitmap header used to paint it, and the
// colour separations that the user may show or hide.
#pragma once

#include <windows.h>

// Bits of the engine's format word that are looked at.
constexpr unsigned kColourMask = 0x8000F;
constexpr unsigned kColourNative = 0x1;  // palette for 1, 4, 8 bits; packed RGB for 16
constexpr unsigned kColourGray = 0x2;
constexpr unsigned kColourRgb = 0x4;
constexpr unsigned kColourCmyk = 0x8;
constexpr unsigned kColourSeparation = 0x80000;

constexpr unsigned kAlphaMask = 0xF0;
constexpr unsigned kAlphaNone = 0x00;
constexpr unsigned kAlphaFirst = 0x10;
constexpr unsigned kAlphaLast = 0x20;
constexpr unsigned kFillerFirst = 0x40;
constexpr unsigned kFillerLast = 0x80;

constexpr unsigned kDepthMask = 0xFF00;
constexpr unsigned kDepth1 = 0x100;
constexpr unsigned kDepth4 = 0x400;
constexpr unsigned kDepth8 = 0x800;
constexpr unsigned kDepth16 = 0x2000;

constexpr unsigned kLittleEndian = 0x10000;
constexpr unsigned kBottomFirst = 0x20000;  // never consulted: rows always run bottom up
constexpr unsigned kNative565 = 0x40000;

constexpr int kSeparationCount = 8;
constexpr int kSeparationNameSize = 64;

struct SeparationSlot {
    int used;
    int visible;
    char name[kSeparationNameSize];  // always terminated; longer names are cut
    int cyan, magenta, yellow, black;  // 0 to 65535 per full unit of this separation
    int menu;  // an item for this slot is in the window's system menu
};

// The raster fields of an image record. All zero is a valid "no image yet".
struct ImageRaster {
    int raster;  // bytes from one engine row to the next
    unsigned format;
    unsigned char* image;  // owned by the engine
    BITMAPINFOHEADER header;
    HPALETTE palette;
    int rowBytes;  // bytes per bitmap row of header.biBitCount
    int grayFlag;
    SeparationSlot separations[kSeparationCount];
    // Set while the last format the engine gave was accepted. A refused one
    // leaves the old depth with the new size, which must not be painted.
    int accepted;
};
