#include "game/play/BlockCountEffectInfo.h"

#include <cstdio>

#include "game/play/StatusSheet.h"
#include "kit/Graphics.h"

bool BlockCountEffectInfo::draw(bool paused) {
    char text[12];
    std::snprintf(text, sizeof text, "%d", count);
    if (alpha <= 0) return true;
    const layout::SheetRect glyph =
        layout::nthOfColumn(layout::countGlyph, colour, layout::colourDigitRowPitch);
    const layout::SheetRect digits =
        layout::nthOfColumn(layout::colourDigit, colour, layout::colourDigitRowPitch);
    setBlending(BlendAlpha, alpha);
    drawStatusPiece(glyph, x, y);
    for (int i = 0; text[i] != '\0'; ++i) {
        drawStatusPiece(layout::nthOfRow(digits, text[i] - '0'), x + glyph.w + digits.w * i, y);
    }
    setBlending(BlendNone, 0);
    if (!paused) {
        alpha -= 7;
        y -= 1;
    }
    return false;
}
