#pragma once
// The pieces of the status sheet (MainState::statusImage) that the play
// screen's panels, effects and overlays draw: one named source rectangle
// each, under the name the asset table gives it, so that a test can hold every
// one against that table.

#include <array>

#include "game/shell/MainState.h"
#include "kit/Graphics.h"

struct SheetPiece {
    const char* name;  // the piece's name in the asset table
    int x;
    int y;
    int w;
    int h;
};

// Time bar.
inline constexpr SheetPiece tabBackgroundPiece{"tab background", 305, 185, 55, 23};
inline constexpr SheetPiece barBackgroundPiece{"bar background", 472, 0, 20, 480};
inline constexpr SheetPiece barLabelPiece{"bar label", 415, 185, 42, 17};
inline constexpr SheetPiece tabFramePiece{"tab frame", 360, 185, 55, 23};
inline constexpr SheetPiece barFramePiece{"bar frame", 492, 0, 20, 480};

// Colour rows and level. The icon of colour k lies k icon widths to the right.
inline constexpr SheetPiece colourIconPiece{"colour icon red", 0, 55, 26, 26};
inline constexpr SheetPiece separatorPiece{"separator", 156, 55, 10, 23};
inline constexpr SheetPiece levelLabelPiece{"level label", 155, 81, 60, 28};
inline constexpr SheetPiece levelLinePiece{"level line", 0, 474, 180, 2};

// Digit rows: digit d lies d digit widths to the right of digit 0.
inline constexpr SheetPiece countDigitPiece{"count digit 0", 0, 81, 15, 18};
inline constexpr SheetPiece reachedDigitPiece{"reached digit 0", 0, 99, 15, 18};
inline constexpr SheetPiece scoreDigitPiece{"digit grey 0", 0, 397, 16, 28};
inline constexpr SheetPiece resultDigitPiece{"result digit 0", 0, 478, 16, 28};
inline constexpr SheetPiece largeDigitPiece{"level digit 0", 0, 425, 30, 49};
// The digits of colour k lie k row pitches below those of colour 0, each row
// followed by the glyph that stands in front of a pop-up count.
inline constexpr SheetPiece colourDigitPiece{"digit red 0", 0, 257, 16, 28};
inline constexpr SheetPiece countGlyphPiece{"count glyph red", 160, 257, 18, 22};
inline constexpr int colourDigitRowPitch = 28;

// Pause and game over: letter i lies i letter widths to the right of letter 0.
inline constexpr SheetPiece pauseLetterPiece{"pause letter 0", 220, 55, 24, 52};
inline constexpr int pauseLetterCount = 5;
inline constexpr SheetPiece pauseLinePiece{"pause line", 0, 476, 300, 2};
inline constexpr SheetPiece gameOverLetterPiece{"game-over letter 0", 0, 190, 36, 67};

// Selector.
inline constexpr SheetPiece selectorBarPiece{"selector bar", 305, 153, 160, 32};
inline constexpr SheetPiece retryLabelPiece{"retry label", 305, 110, 51, 25};
inline constexpr SheetPiece titleLabelPiece{"title label", 305, 135, 128, 18};

// Result panel labels.
inline constexpr SheetPiece levelRowLabelPiece{"level row label", 178, 257, 45, 17};
inline constexpr SheetPiece comboRowLabelPiece{"combo row label", 178, 274, 97, 17};
inline constexpr SheetPiece totalRowLabelPiece{"total row label", 178, 291, 110, 17};
inline constexpr SheetPiece scoreRowLabelPiece{"score row label", 178, 308, 123, 21};

inline constexpr std::array statusSheetPieces = {
    tabBackgroundPiece, barBackgroundPiece, barLabelPiece,       tabFramePiece,
    barFramePiece,      colourIconPiece,    separatorPiece,      levelLabelPiece,
    levelLinePiece,     countDigitPiece,    reachedDigitPiece,   scoreDigitPiece,
    resultDigitPiece,   largeDigitPiece,    colourDigitPiece,    countGlyphPiece,
    pauseLetterPiece,   pauseLinePiece,     gameOverLetterPiece, selectorBarPiece,
    retryLabelPiece,    titleLabelPiece,    levelRowLabelPiece,  comboRowLabelPiece,
    totalRowLabelPiece, scoreRowLabelPiece,
};

// The whole piece, unscaled, with its top-left corner at (x, y).
inline void drawStatusPiece(const SheetPiece& piece, int x, int y) {
    drawImagePart(x, y, piece.x, piece.y, piece.w, piece.h, mainState->statusImage, 1, 0);
}
