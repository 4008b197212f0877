#pragma once
// Drawing a rectangle of an image sheet, opaque or at an alpha. Every blended
// draw sets blending back off, as every screen expects to find it.

#include <cstdint>

#include "kit/Graphics.h"
#include "layout/SheetPictures.h"

inline void drawPicture(int32_t x, int32_t y, const layout::SheetRect& piece, ImageHandle sheet) {
    drawImagePart(x, y, piece.x, piece.y, piece.w, piece.h, sheet, 1, 0);
}

// The alpha is passed as computed; the kit clamps it to 0..255.
inline void drawPictureBlended(int32_t x, int32_t y, const layout::SheetRect& piece,
                               ImageHandle sheet, int32_t alpha) {
    setBlending(BlendAlpha, alpha);
    drawPicture(x, y, piece, sheet);
    setBlending(BlendNone, 0);
}
