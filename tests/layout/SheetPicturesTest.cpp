// Every rectangle the game and the title draw from stands where the screens'
// descriptions put it, and is the piece of the same name that the generator
// paints, so the screens and the sheets cannot drift apart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/AssetLayout.h"
#include "layout/PieceByName.h"
#include "layout/SheetPictures.h"

using namespace layout;

namespace {

void expectPieceAt(const std::string& name, SheetId sheet, const SheetRect& rect) {
    SCOPED_TRACE(name);
    const Piece* piece = findPiece(name);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->sheet, sheet);
    EXPECT_EQ(piece->rect, rect);
}

SheetRect movedDown(SheetRect rect, int32_t by) {
    rect.y += by;
    return rect;
}

struct NamedPicture {
    const char* name;
    SheetId sheet;
    SheetRect drawn;  // the rectangle the screens draw from
    SheetRect given;  // where the screens' descriptions put it
};

const NamedPicture namedPictures[] = {
    // Status panel, time bar and result panel.
    {"tab background", SheetId::Status, tabBackground, {305, 185, 55, 23}},
    {"bar background", SheetId::Status, barBackground, {472, 0, 20, 480}},
    {"bar label", SheetId::Status, barLabel, {415, 185, 42, 17}},
    {"tab frame", SheetId::Status, tabFrame, {360, 185, 55, 23}},
    {"bar frame", SheetId::Status, barFrame, {492, 0, 20, 480}},
    {"colour icon red", SheetId::Status, colourIcon, {0, 55, 26, 26}},
    {"separator", SheetId::Status, separator, {156, 55, 10, 23}},
    {"level label", SheetId::Status, levelLabel, {155, 81, 60, 28}},
    {"level line", SheetId::Status, levelLine, {0, 474, 180, 2}},
    {"count digit 0", SheetId::Status, countDigit, {0, 81, 15, 18}},
    {"reached digit 0", SheetId::Status, reachedDigit, {0, 99, 15, 18}},
    {"digit grey 0", SheetId::Status, scoreDigit, {0, 397, 16, 28}},
    {"result digit 0", SheetId::Status, resultDigit, {0, 478, 16, 28}},
    {"level digit 0", SheetId::Status, levelDigit, {0, 425, 30, 49}},
    {"combo digit 0", SheetId::Status, comboDigit, {0, 0, 36, 55}},
    {"digit red 0", SheetId::Status, colourDigit, {0, 257, 16, 28}},
    {"count glyph red", SheetId::Status, countGlyph, {160, 257, 18, 22}},
    {"cursor", SheetId::Status, cursor, {360, 0, 106, 106}},
    {"pause letter 0", SheetId::Status, pauseLetter, {220, 55, 24, 52}},
    {"pause line", SheetId::Status, pauseLine, {0, 476, 300, 2}},
    {"game-over letter 0", SheetId::Status, gameOverLetter, {0, 190, 36, 67}},
    {"level-up letter 0", SheetId::Status, levelUpLetter, {0, 141, 43, 49}},
    {"selector bar", SheetId::Status, selectorBar, {305, 153, 160, 32}},
    {"retry label", SheetId::Status, retryLabel, {305, 110, 51, 25}},
    {"title label", SheetId::Status, titleLabel, {305, 135, 128, 18}},
    {"level row label", SheetId::Status, levelRowLabel, {178, 257, 45, 17}},
    {"combo row label", SheetId::Status, comboRowLabel, {178, 274, 97, 17}},
    {"total row label", SheetId::Status, totalRowLabel, {178, 291, 110, 17}},
    {"score row label", SheetId::Status, scoreRowLabel, {178, 308, 123, 21}},
    // The title's detail panel shares the result panel's row labels.
    {"level row label", SheetId::Status, detailLabels[0], {178, 257, 45, 17}},
    {"combo row label", SheetId::Status, detailLabels[1], {178, 274, 97, 17}},
    {"total row label", SheetId::Status, detailLabels[2], {178, 291, 110, 17}},
    // Frame and title background.
    {"field window", SheetId::Frame, fieldWindow, {20, 40, 400, 400}},
    {"title background", SheetId::TitleBack, titleBackground, {0, 0, 640, 480}},
    // Title sheet.
    {"logo", SheetId::Title, logo, {0, 0, 51, 59}},
    {"title line A", SheetId::Title, titleLineA, {51, 0, 299, 35}},
    {"title line B", SheetId::Title, titleLineB, {51, 35, 299, 20}},
    {"bottom line", SheetId::Title, bottomLine, {0, 59, 407, 16}},
    {"menu item START", SheetId::Title, firstMenuItem, {0, 75, 133, 26}},
    {"menu selector", SheetId::Title, menuSelector, {0, 179, 180, 34}},
    {"logo panel", SheetId::Title, logoPanel, {0, 278, 300, 93}},
    {"list digit 0", SheetId::Title, listDigit, {261, 144, 18, 28}},
    {"header rank", SheetId::Title, columnHeaders[0], {180, 167, 48, 19}},
    {"header score", SheetId::Title, columnHeaders[1], {180, 186, 52, 19}},
    {"header level", SheetId::Title, columnHeaders[2], {180, 205, 46, 19}},
    {"header combo", SheetId::Title, columnHeaders[3], {180, 224, 57, 19}},
    {"list bar", SheetId::Title, listBar, {0, 243, 500, 35}},
    {"arrow up", SheetId::Title, arrowUp, {400, 172, 28, 16}},
    {"arrow down", SheetId::Title, arrowDown, {400, 188, 28, 16}},
    {"replay prompt", SheetId::Title, replayPrompt, {232, 172, 159, 26}},
    // The help page's pairs.
    {"help 0", SheetId::Title, helpPairs[0].first, {139, 75, 76, 23}},
    {"key S", SheetId::Title, helpPairs[0].second, {410, 0, 61, 18}},
    {"help 1", SheetId::Title, helpPairs[1].first, {139, 98, 260, 23}},
    {"key S", SheetId::Title, helpPairs[1].second, {410, 0, 61, 18}},
    {"help 2", SheetId::Title, helpPairs[2].first, {139, 121, 56, 23}},
    {"key Z", SheetId::Title, helpPairs[2].second, {410, 18, 44, 18}},
    {"help 3", SheetId::Title, helpPairs[3].first, {139, 144, 122, 23}},
    {"key V/B", SheetId::Title, helpPairs[3].second, {410, 36, 66, 18}},
    {"help 4a", SheetId::Title, helpPairs[4].first, {195, 121, 287, 22}},
    {"help 4b", SheetId::Title, helpPairs[4].second, {216, 75, 222, 15}},
};

TEST(SheetPicturesTest, EveryDrawnPictureStandsWhereGivenAndIsThePieceOfItsName) {
    for (const NamedPicture& p : namedPictures) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.drawn, p.given);
        expectPieceAt(p.name, p.sheet, p.drawn);
    }
}

TEST(SheetPicturesTest, RowsOfDigitsAndLettersRunSideBySide) {
    struct Row {
        const char* prefix;
        SheetId sheet;
        const SheetRect& first;
        int count;
    };
    const Row rows[] = {
        {"combo digit ", SheetId::Status, comboDigit, 10},
        {"count digit ", SheetId::Status, countDigit, 10},
        {"reached digit ", SheetId::Status, reachedDigit, 10},
        {"result digit ", SheetId::Status, resultDigit, 10},
        {"level digit ", SheetId::Status, levelDigit, 10},
        {"digit grey ", SheetId::Status, scoreDigit, 10},
        {"pause letter ", SheetId::Status, pauseLetter, pauseLetterCount},
        {"game-over letter ", SheetId::Status, gameOverLetter, gameOverLetterCount},
        {"level-up letter ", SheetId::Status, levelUpLetter, levelUpLetterCount},
        {"list digit ", SheetId::Title, listDigit, 10},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < row.count; ++i) {
            expectPieceAt(row.prefix + std::to_string(i), row.sheet, nthOfRow(row.first, i));
        }
    }
}

TEST(SheetPicturesTest, EachColourHasItsIconDigitRowAndGlyph) {
    for (int k = 0; k < blockColourCount; ++k) {
        const std::string colour = colourNames[size_t(k)];
        expectPieceAt("colour icon " + colour, SheetId::Status, nthOfRow(colourIcon, k));
        const SheetRect digits = movedDown(colourDigit, colourDigitRowPitch * k);
        for (int d = 0; d < 10; ++d) {
            expectPieceAt("digit " + colour + " " + std::to_string(d), SheetId::Status,
                          nthOfRow(digits, d));
        }
        expectPieceAt("count glyph " + colour, SheetId::Status,
                      movedDown(countGlyph, colourDigitRowPitch * k));
    }
}

TEST(SheetPicturesTest, MenuItemsLieOneStepApartDownTheSheet) {
    const char* items[] = {"START", "RANKING", "HELP", "QUIT"};
    for (int i = 0; i < 4; ++i) {
        expectPieceAt(std::string("menu item ") + items[i], SheetId::Title,
                      movedDown(firstMenuItem, menuItemStep * i));
    }
}

}  // namespace
