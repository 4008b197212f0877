// Every rectangle the title screen draws from must be the piece of the same
// name in the shared picture table, from which the sheets are painted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/AssetLayout.h"
#include "title/MenuInfo.h"
#include "title/RankingListInfo.h"
#include "title/TitlePictures.h"

namespace {

struct PictureCase {
    std::string name;
    layout::SheetId sheet;
    SheetRect rect;
};

SheetRect movedRight(SheetRect first, int32_t n) {
    first.x += first.w * n;
    return first;
}

std::vector<PictureCase> titlePictureCases() {
    using layout::SheetId;
    std::vector<PictureCase> cases = {
        {"title background", SheetId::TitleBack, titleBackgroundPicture},
        {"logo", SheetId::Title, logoPicture},
        {"title line A", SheetId::Title, titleLineAPicture},
        {"title line B", SheetId::Title, titleLineBPicture},
        {"bottom line", SheetId::Title, bottomLinePicture},
        {"menu selector", SheetId::Title, menuSelectorPicture},
        {"logo panel", SheetId::Title, logoPanelPicture},
        {"header rank", SheetId::Title, columnHeaderPictures[0]},
        {"header score", SheetId::Title, columnHeaderPictures[1]},
        {"header level", SheetId::Title, columnHeaderPictures[2]},
        {"header combo", SheetId::Title, columnHeaderPictures[3]},
        {"list bar", SheetId::Title, listBarPicture},
        {"arrow up", SheetId::Title, arrowUpPicture},
        {"arrow down", SheetId::Title, arrowDownPicture},
        {"replay prompt", SheetId::Title, replayPromptPicture},
        {"level row label", SheetId::Status, detailLabelPictures[0]},
        {"combo row label", SheetId::Status, detailLabelPictures[1]},
        {"total row label", SheetId::Status, detailLabelPictures[2]},
    };

    const char* items[menuItemCount] = {"START", "RANKING", "HELP", "QUIT"};
    for (int32_t i = 0; i < menuItemCount; ++i) {
        SheetRect item = firstMenuItemPicture;
        item.y += menuItemPictureStep * i;
        cases.push_back({std::string("menu item ") + items[i], SheetId::Title, item});
    }

    const char* helpPieces[helpPairCount][2] = {{"help 0", "key S"},
                                                {"help 1", "key S"},
                                                {"help 2", "key Z"},
                                                {"help 3", "key V/B"},
                                                {"help 4a", "help 4b"}};
    for (int32_t k = 0; k < helpPairCount; ++k) {
        cases.push_back({helpPieces[k][0], SheetId::Title, helpPairPictures[k].first});
        cases.push_back({helpPieces[k][1], SheetId::Title, helpPairPictures[k].second});
    }

    const char* colours[rankingColourCount] = {"red", "blue", "orange", "pink", "green", "grey"};
    for (int32_t j = 0; j < rankingColourCount; ++j) {
        cases.push_back({std::string("colour icon ") + colours[j], SheetId::Status,
                         movedRight(firstColourGlyphPicture, j)});
    }

    for (int32_t d = 0; d < 10; ++d) {
        const std::string digit = std::to_string(d);
        cases.push_back(
            {"list digit " + digit, SheetId::Title, movedRight(firstListDigitPicture, d)});
        // The detail lines: three in the dark digits, one per block colour, then the score.
        for (int32_t line = 0; line < int32_t(detailDigitRows.size()); ++line) {
            const bool score = line == int32_t(detailDigitRows.size()) - 1;
            SheetRect picture =
                movedRight(score ? firstScoreDigitPicture : firstDetailDigitPicture, d);
            picture.y = detailDigitRows[line];
            std::string name = "result digit " + digit;
            if (score) {
                name = "level digit " + digit;
            } else if (line >= 3) {
                name = "digit " + std::string(colours[line - 3]) + " " + digit;
            }
            cases.push_back({name, SheetId::Status, picture});
        }
    }
    return cases;
}

TEST(TitlePictureTable, EveryRectangleIsThePieceOfItsName) {
    for (const PictureCase& c : titlePictureCases()) {
        SCOPED_TRACE(c.name);
        const layout::AssetRect& piece = layout::findAssetRect(c.name);
        EXPECT_EQ(piece.sheet, c.sheet);
        EXPECT_EQ(piece.x, c.rect.x);
        EXPECT_EQ(piece.y, c.rect.y);
        EXPECT_EQ(piece.w, c.rect.w);
        EXPECT_EQ(piece.h, c.rect.h);
    }
}

}  // namespace
