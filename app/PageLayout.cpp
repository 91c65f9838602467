/*
 * Integer layout arithmetic for the page host: every result comes from one PageLayoutInput, with
 * no window calls.
 */
#include "app/PageLayout.h"

POINT PageOrigin(const PageLayoutInput& in) {
    // For a strip of {10, 40, 363, 70} and a caption height of 23, the pages start at (10, 46).
    return {in.strip.left, in.strip.bottom - in.captionHeight - 1};
}

RECT StripPlacement(const PageLayoutInput& in, int pageWidth) {
    const int top = in.strip.top - in.captionHeight;
    return {in.strip.left, top, in.strip.left + pageWidth, top + (in.strip.bottom - in.strip.top)};
}

RECT DialogPlacement(const PageLayoutInput& in, const RECT& clientOnScreen, int pageWidth) {
    return {clientOnScreen.left, clientOnScreen.top,
            clientOnScreen.left + pageWidth + 10 * in.borderWidth, clientOnScreen.bottom + 30};
}
