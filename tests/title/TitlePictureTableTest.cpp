// The detail panel's table of digit rows points at the rows of the one picture
// table: each detail line draws the digits the generator painted for it.

#include <gtest/gtest.h>

#include <string>

#include "layout/AssetLayout.h"
#include "layout/PieceByName.h"
#include "layout/SheetPictures.h"
#include "title/RankingListInfo.h"

namespace {

TEST(TitlePictureTable, EveryDetailLineTakesTheDigitsOfItsRow) {
    for (int32_t d = 0; d < 10; ++d) {
        const std::string digit = std::to_string(d);
        // Three lines in the dark digits, one per block colour, then the score.
        for (int32_t line = 0; line < int32_t(detailDigitRows.size()); ++line) {
            const bool score = line == int32_t(detailDigitRows.size()) - 1;
            layout::SheetRect picture =
                layout::nthOfRow(score ? layout::levelDigit : layout::resultDigit, d);
            picture.y = detailDigitRows[line];
            std::string name = "result digit " + digit;
            if (score) {
                name = "level digit " + digit;
            } else if (line >= 3) {
                name = "digit " + std::string(layout::colourNames[line - 3]) + " " + digit;
            }
            SCOPED_TRACE(name);
            const layout::Piece* piece = findPiece(name);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->sheet, layout::SheetId::Status);
            EXPECT_EQ(piece->rect, picture);
        }
    }
}

}  // namespace
