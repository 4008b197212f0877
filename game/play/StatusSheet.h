#pragma once
// Drawing a piece of the status sheet (MainState::statusImage), which the play
// screen's panels, effects and overlays draw from; the pieces' rectangles are
// those of the one picture table.

#include "game/shell/MainState.h"
#include "game/shell/SheetDrawing.h"
#include "layout/SheetPictures.h"

// The whole piece, unscaled, with its top-left corner at (x, y).
inline void drawStatusPiece(const layout::SheetRect& piece, int x, int y) {
    drawPicture(x, y, piece, mainState->statusImage);
}
