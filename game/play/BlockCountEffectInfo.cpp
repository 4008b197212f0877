#include "game/play/BlockCountEffectInfo.h"

#include <cstdio>

#include "game/play/StatusSheet.h"
#include "kit/Graphics.h"

bool BlockCountEffectInfo::draw(bool paused) {
    char text[12];
    std::snprintf(text, sizeof text, "%d", count);
    if (alpha <= 0) return true;
    const int sheetY = colourDigitPiece.y + colourDigitRowPitch * colour;
    setBlending(BlendAlpha, alpha);
    drawImagePart(x, y, countGlyphPiece.x, sheetY, countGlyphPiece.w, countGlyphPiece.h,
                  mainState->statusImage, 1, 0);
    for (int i = 0; text[i] != '\0'; ++i) {
        const int digit = text[i] - '0';
        drawImagePart(x + countGlyphPiece.w + colourDigitPiece.w * i, y,
                      colourDigitPiece.x + colourDigitPiece.w * digit, sheetY, colourDigitPiece.w,
                      colourDigitPiece.h, mainState->statusImage, 1, 0);
    }
    setBlending(BlendNone, 0);
    if (!paused) {
        alpha -= 7;
        y -= 1;
    }
    return false;
}
