#include "game/play/BlockCountEffectInfo.h"

#include <cstdio>

#include "game/play/StatusSheet.h"
#include "kit/Graphics.h"

bool BlockCountEffectInfo::draw(bool paused) {
    char text[12];
    std::snprintf(text, sizeof text, "%d", count);
    if (alpha <= 0) return true;
    const int sheetY = layout::colourDigit.y + layout::colourDigitRowPitch * colour;
    setBlending(BlendAlpha, alpha);
    drawImagePart(x, y, layout::countGlyph.x, sheetY, layout::countGlyph.w, layout::countGlyph.h,
                  mainState->statusImage, 1, 0);
    for (int i = 0; text[i] != '\0'; ++i) {
        const int digit = text[i] - '0';
        drawImagePart(x + layout::countGlyph.w + layout::colourDigit.w * i, y,
                      layout::colourDigit.x + layout::colourDigit.w * digit, sheetY,
                      layout::colourDigit.w, layout::colourDigit.h, mainState->statusImage, 1, 0);
    }
    setBlending(BlendNone, 0);
    if (!paused) {
        alpha -= 7;
        y -= 1;
    }
    return false;
}
