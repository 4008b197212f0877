// The table as a whole: every piece has a name of its own, stands where the
// game cuts it and lies inside its sheet, apart from every other piece.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "layout/AssetLayout.h"
#include "layout/PieceByName.h"

using namespace layout;

namespace {

TEST(AssetLayoutTest, RectanglesTheGameDerivesAreInTheTable) {
    struct Case {
        const char* name;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"combo digit 0", 0, 0, 36, 55},     {"combo digit 9", 324, 0, 36, 55},
        {"level digit 9", 270, 425, 30, 49}, {"level-up letter 6", 258, 141, 43, 49},
        {"cursor", 360, 0, 106, 106},        {"logo", 0, 0, 51, 59},
        {"pause letter 4", 316, 55, 24, 52}, {"game-over letter 7", 252, 190, 36, 67},
        {"digit grey 9", 144, 397, 16, 28},  {"result digit 9", 144, 478, 16, 28},
        {"list digit 9", 423, 144, 18, 28},  {"menu item QUIT", 0, 153, 133, 26},
        {"field window", 20, 40, 400, 400},
    };
    for (const Case& c : cases) {
        const Piece* piece = findPiece(c.name);
        ASSERT_NE(piece, nullptr) << c.name;
        const SheetRect& r = piece->rect;
        EXPECT_EQ((std::array<int, 4>{r.x, r.y, r.w, r.h}),
                  (std::array<int, 4>{c.x, c.y, c.w, c.h}))
            << c.name;
    }
}

TEST(AssetLayoutTest, EveryPieceHasANameOfItsOwn) {
    std::set<std::string> names;
    for (const Piece& piece : pieces) {
        EXPECT_TRUE(names.insert(pieceName(piece)).second) << pieceName(piece);
    }
}

TEST(AssetLayoutTest, EveryRectangleLiesInsideItsSheetAndOverlapsNoOther) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        const SheetRect& a = pieces[i].rect;
        const SheetInfo& info = sheetInfo(pieces[i].sheet);
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.w > 0 && a.h > 0 && a.x + a.w <= info.width &&
                    a.y + a.h <= info.height)
            << pieceName(pieces[i]);
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const SheetRect& b = pieces[j].rect;
            if (pieces[i].sheet != pieces[j].sheet) continue;
            bool apart =
                a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << pieceName(pieces[i]) << " overlaps " << pieceName(pieces[j]);
        }
    }
}

}  // namespace
