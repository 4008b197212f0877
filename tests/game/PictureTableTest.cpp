// Every piece of the status sheet that the play screen draws stands where the
// one picture table of the project puts it, so the game and the generated
// sheets cannot drift apart.

#include <gtest/gtest.h>

#include <string>

#include "game/play/BlockEffects.h"
#include "game/play/ResultInfo.h"
#include "game/play/StatusSheet.h"
#include "layout/AssetLayout.h"

namespace {

const char* const colourNames[6] = {"red", "blue", "orange", "pink", "green", "grey"};

void expectPieceAt(const std::string& name, int x, int y, int w, int h) {
    SCOPED_TRACE(name);
    const layout::AssetRect* rect = nullptr;
    ASSERT_NO_THROW(rect = &layout::findAssetRect(name));
    EXPECT_EQ(rect->sheet, layout::SheetId::Status);
    EXPECT_EQ(rect->x, x);
    EXPECT_EQ(rect->y, y);
    EXPECT_EQ(rect->w, w);
    EXPECT_EQ(rect->h, h);
}

// The piece is number `index` of a row of pieces that starts at `first`.
void expectRowPiece(const std::string& name, const SheetPiece& first, int index) {
    expectPieceAt(name, first.x + first.w * index, first.y, first.w, first.h);
}

TEST(PictureTableTest, EveryNamedPieceMatchesTheTable) {
    for (const SheetPiece& piece : statusSheetPieces) {
        expectPieceAt(piece.name, piece.x, piece.y, piece.w, piece.h);
    }
}

TEST(PictureTableTest, RowsOfDigitsAndLettersRunSideBySide) {
    struct Row {
        const char* prefix;
        const SheetPiece& first;
        int count;
    };
    const Row rows[] = {
        {"count digit ", countDigitPiece, 10},
        {"reached digit ", reachedDigitPiece, 10},
        {"result digit ", resultDigitPiece, 10},
        {"level digit ", largeDigitPiece, 10},
        {"digit grey ", scoreDigitPiece, 10},
        {"pause letter ", pauseLetterPiece, pauseLetterCount},
        {"game-over letter ", gameOverLetterPiece, 8},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < row.count; ++i) {
            expectRowPiece(row.prefix + std::to_string(i), row.first, i);
        }
    }
}

TEST(PictureTableTest, EachColourHasItsIconDigitRowAndGlyph) {
    for (int k = 0; k < 6; ++k) {
        const std::string colour = colourNames[k];
        expectRowPiece("colour icon " + colour, colourIconPiece, k);
        const int rowY = colourDigitPiece.y + colourDigitRowPitch * k;
        for (int d = 0; d < 10; ++d) {
            expectPieceAt("digit " + colour + " " + std::to_string(d),
                          colourDigitPiece.x + colourDigitPiece.w * d, rowY, colourDigitPiece.w,
                          colourDigitPiece.h);
        }
        expectPieceAt("count glyph " + colour, countGlyphPiece.x, rowY, countGlyphPiece.w,
                      countGlyphPiece.h);
        EXPECT_EQ(blockColours[k], layout::blockColours[k]);
    }
}

TEST(PictureTableTest, ResultRowsTakeTheirDigitsFromTheMatchingRows) {
    // Level, combo and total in the dark digits, the six colours in their own,
    // the score in the large digits.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(resultDigitRows[i], resultDigitPiece.y) << i;
    for (int k = 0; k < 6; ++k) {
        const std::string name = std::string("digit ") + colourNames[k] + " 0";
        EXPECT_EQ(resultDigitRows[3 + k], layout::findAssetRect(name).y) << name;
    }
    EXPECT_EQ(resultDigitRows[9], largeDigitPiece.y);
}

}  // namespace
