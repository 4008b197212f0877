// The result panel's table of digit rows points at the rows of the one picture
// table, so the panel draws the digits the generator painted there.

#include <gtest/gtest.h>

#include <string>

#include "game/play/ResultInfo.h"
#include "layout/AssetLayout.h"
#include "layout/PieceByName.h"

namespace {

TEST(PictureTableTest, ResultRowsTakeTheirDigitsFromTheMatchingRows) {
    // Level, combo and total in the dark digits, the six colours in their own,
    // the score in the large digits.
    auto rowOf = [](const std::string& name) {
        const layout::Piece* piece = findPiece(name);
        return piece != nullptr ? piece->rect.y : -1;
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(resultDigitRows[i], rowOf("result digit 0")) << i;
    for (int k = 0; k < 6; ++k) {
        const std::string name = std::string("digit ") + layout::colourNames[k] + " 0";
        EXPECT_EQ(resultDigitRows[3 + k], rowOf(name)) << name;
    }
    EXPECT_EQ(resultDigitRows[9], rowOf("level digit 0"));
}

}  // namespace
