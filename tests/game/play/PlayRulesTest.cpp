// The play screen's rules that stand alone: quarter-turn arcs, scoring, combo,
// time limits, group counting and marking, pop-up placement and gravity.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "game/play/GameScreen.h"

namespace {

struct ArcCase {
    int32_t move;
    std::array<std::array<int32_t, 2>, 10> offsets;  // at angles 0, -10, ..., -90
};

// clang-format off
const ArcCase arcCases[] = {
    {MoveLeftCcw, {{{1, 0}, {-3, -5}, {-9, -8}, {-15, -10}, {-21, -11}, {-28, -11}, {-34, -10}, {-40, -8}, {-46, -5}, {-50, 0}}}},
    {MoveLeftCw, {{{1, 1}, {-3, 6}, {-9, 9}, {-15, 11}, {-21, 12}, {-28, 12}, {-34, 11}, {-40, 9}, {-46, 6}, {-50, 1}}}},
    {MoveUpCcw, {{{1, 1}, {6, -3}, {9, -9}, {11, -15}, {12, -21}, {12, -28}, {11, -34}, {9, -40}, {6, -46}, {1, -50}}}},
    {MoveUpCw, {{{0, 1}, {-5, -3}, {-8, -9}, {-10, -15}, {-11, -21}, {-11, -28}, {-10, -34}, {-8, -40}, {-5, -46}, {0, -50}}}},
    {MoveRightCcw, {{{0, 1}, {4, 6}, {10, 9}, {16, 11}, {22, 12}, {29, 12}, {35, 11}, {41, 9}, {47, 6}, {51, 1}}}},
    {MoveRightCw, {{{0, 0}, {4, -5}, {10, -8}, {16, -10}, {22, -11}, {29, -11}, {35, -10}, {41, -8}, {47, -5}, {51, 0}}}},
    {MoveDownCcw, {{{0, 0}, {-5, 4}, {-8, 10}, {-10, 16}, {-11, 22}, {-11, 29}, {-10, 35}, {-8, 41}, {-5, 47}, {0, 51}}}},
    {MoveDownCw, {{{1, 0}, {6, 4}, {9, 10}, {11, 16}, {12, 22}, {12, 29}, {11, 35}, {9, 41}, {6, 47}, {1, 51}}}},
};
// clang-format on

TEST(QuarterTurn, EveryMoveFollowsItsArcFromTheCellItLeaves) {
    const int32_t column = 3;
    const int32_t row = 12;
    for (const ArcCase& arc : arcCases) {
        for (int step = 0; step < 10; ++step) {
            const ScreenPoint at = quarterTurnPosition(arc.move, -10 * step, column, row);
            EXPECT_EQ(at.x - (column * 50 + 11), arc.offsets[step][0])
                << "move " << arc.move << " angle " << -10 * step;
            EXPECT_EQ(at.y - (row * 50 - 369), arc.offsets[step][1])
                << "move " << arc.move << " angle " << -10 * step;
        }
    }
}

// Fills the visible field with colours 1..5 so that no two neighbours match.
void fillWithoutGroups(GameScreen& screen) {
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row) {
            screen.cellAt(column, row)->reset(column - 1, row - 1, (column + 2 * row) % 5 + 1);
        }
    }
}

struct ScoreCase {
    const char* name;
    int32_t level;
    int32_t comboAfterMarking;
    int32_t total;
    std::array<int32_t, 6> tallies;
    int32_t numColours;
    int32_t scoreBefore;
    int32_t expectedScore;
};

TEST(Score, PassesScoreByLevelSizeColoursAndCombo) {
    const ScoreCase cases[] = {
        {"first group of five", 1, 5, 5, {5, 0, 0, 0, 0, 0}, 1, 0, 120},
        {"seven and six at level 4", 4, 33, 13, {7, 6, 0, 0, 0, 0}, 2, 0, 1980},
        {"one block joins an erase", 1, 6, 1, {1, 0, 0, 0, 0, 0}, 1, 0, 40},
        {"two groups of one colour", 1, 10, 10, {10, 0, 0, 0, 0, 0}, 1, 0, 960},
        {"thirteen or more", 1, 13, 13, {13, 0, 0, 0, 0, 0}, 1, 0, 22 * 150},
        {"all six colours", 1, 30, 30, {5, 5, 5, 5, 5, 5}, 6, 0, 100 * 360},
        {"capped", 1, 5, 5, {5, 0, 0, 0, 0, 0}, 1, 999999990, 999999999},
        {"nothing erased", 1, 5, 0, {0, 0, 0, 0, 0, 0}, 0, 77, 77},
    };
    for (const ScoreCase& c : cases) {
        GameScreen screen;
        ScoreInfo& score = *screen.scoreInfo;
        score.level = c.level;
        score.combo = c.comboAfterMarking;
        score.score = c.scoreBefore;
        screen.addScore(c.total, c.tallies, c.numColours);
        EXPECT_EQ(score.score, c.expectedScore) << c.name;
    }
}

// Every row of the size bonus: one colour's tally of n blocks in a pass of its own.
TEST(Score, EveryTallyEarnsItsSizeBonus) {
    struct SizeRow {
        int32_t tally;
        int32_t bonus;
    };
    const SizeRow rows[] = {{1, 0},   {2, 0},   {3, 0},   {4, 0},  {5, 0},  {6, 2},
                            {7, 3},   {8, 4},   {9, 5},   {10, 6}, {11, 8}, {12, 10},
                            {13, 20}, {14, 20}, {20, 20}, {64, 20}};
    for (const SizeRow& row : rows) {
        GameScreen screen;
        ScoreInfo& score = *screen.scoreInfo;
        score.level = 1;
        score.combo = row.tally;  // from 0 before the pass
        score.score = 0;
        screen.addScore(row.tally, {row.tally, 0, 0, 0, 0, 0}, 1);
        const int32_t base = 10 * (1 + row.tally + row.tally / 5) - 10;
        EXPECT_EQ(score.score, (row.bonus + 2) * base) << "tally " << row.tally;
    }
}

// Every row of the colour-count bonus: k colours, each with a group of five.
TEST(Score, EveryNumberOfColoursEarnsItsBonus) {
    const std::pair<int32_t, int32_t> rows[] = {{1, 2},  {2, 4},  {3, 10},
                                                {4, 20}, {5, 50}, {6, 100}};
    for (const auto& [colours, bonus] : rows) {
        GameScreen screen;
        ScoreInfo& score = *screen.scoreInfo;
        std::array<int32_t, 6> tallies{};
        for (int32_t k = 0; k < colours; ++k) tallies[k] = 5;
        score.level = 3;
        score.combo = 5 * colours;
        score.score = 0;
        screen.addScore(5 * colours, tallies, colours);
        const int32_t base = 10 * (3 + 5 * colours + colours) - 10;
        EXPECT_EQ(score.score, bonus * base) << colours << " colours";
    }
}

TEST(Score, ComboPopsByItsSizeAndStopsAtItsLimit) {
    struct ComboCase {
        int32_t before;
        int32_t popSize;
        int32_t after;
    };
    const ComboCase cases[] = {
        {0, 5, 1}, {4, 5, 5}, {699, 74, 700}, {700, 75, 701}, {9999, 75, 9999}};
    for (const ComboCase& c : cases) {
        ScoreInfo score;
        score.combo = c.before;
        score.maxCombo = 9999;
        score.addCombo();
        EXPECT_EQ(score.comboPopSize, c.popSize) << c.before;
        EXPECT_EQ(score.combo, c.after) << c.before;
        EXPECT_EQ(score.comboPop, 1);
    }
    ScoreInfo fresh;
    fresh.combo = 0;
    fresh.maxCombo = 0;
    for (int i = 0; i < 5; ++i) fresh.addCombo();
    EXPECT_EQ(fresh.combo, 5);
    EXPECT_EQ(fresh.maxCombo, 5);
    EXPECT_EQ(fresh.comboPopSize, 5);
}

TEST(Score, TimeLimitFallsWithinEachBandOfTenLevels) {
    const std::pair<int32_t, int32_t> cases[] = {{1, 9900},  {2, 9000},  {10, 1800}, {11, 9360},
                                                 {20, 1800}, {21, 8280}, {31, 7440}, {40, 1500},
                                                 {50, 1200}, {60, 900},  {70, 600},  {71, 3300},
                                                 {90, 600},  {91, 1260}, {99, 300}};
    GameScreen screen;
    for (const auto& [level, limit] : cases) {
        screen.scoreInfo->level = level;
        EXPECT_EQ(screen.timeLimitForLevel(), limit) << "level " << level;
    }
}

// Every level's limit, band by band: first level, last level and the fall between.
TEST(Score, EveryLevelHasTheLimitOfItsBand) {
    struct Band {
        int32_t firstLevel;
        int32_t lastLevel;
        int32_t base;
        int32_t slope;
    };
    const Band bands[] = {{1, 10, 10800, 900},  {11, 20, 18600, 840}, {21, 30, 23400, 720},
                          {31, 40, 27900, 660}, {41, 50, 28200, 540}, {51, 60, 29700, 480},
                          {61, 70, 25800, 360}, {71, 80, 24600, 300}, {81, 90, 16800, 180},
                          {91, 99, 12180, 120}};
    GameScreen screen;
    int32_t checked = 0;
    for (const Band& band : bands) {
        for (int32_t level = band.firstLevel; level <= band.lastLevel; ++level) {
            screen.scoreInfo->level = level;
            EXPECT_EQ(screen.timeLimitForLevel(), band.base - band.slope * level)
                << "level " << level;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 99);
}

TEST(Groups, FourDoNotEraseFiveDoAndATouchOfAnErasingBlockCountsFive) {
    GameScreen screen;
    fillWithoutGroups(screen);
    for (int column = 2; column <= 5; ++column) screen.cellAt(column, 12)->colour = 0;
    EXPECT_EQ(screen.countGroup(2, 12, 0, 8), 4);

    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column)
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row)
            screen.cellAt(column, row)->visited = false;
    screen.cellAt(6, 12)->colour = 0;
    EXPECT_EQ(screen.countGroup(2, 12, 0, 8), 5);

    // A lone block beside an erasing block of its colour joins the erase.
    GameScreen lone;
    fillWithoutGroups(lone);
    lone.cellAt(4, 10)->colour = 0;
    lone.cellAt(5, 10)->colour = 0;
    lone.cellAt(5, 10)->erasing = true;
    EXPECT_EQ(lone.countGroup(4, 10, 0, 8), 6);

    // The visible rows and the spawn rows are counted apart.
    GameScreen rows;
    fillWithoutGroups(rows);
    for (int row = 6; row <= 12; ++row) rows.cellAt(3, row)->colour = 0;
    EXPECT_EQ(rows.countGroup(3, 9, 0, 8), 4);
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column)
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row)
            rows.cellAt(column, row)->visited = false;
    EXPECT_EQ(rows.countGroup(3, 8, 0, 0), 3);
}

TEST(Groups, MarkingPassesThroughErasingBlocksAndCountsOnlyNewOnes) {
    GameScreen screen;
    fillWithoutGroups(screen);
    // Two resting blocks joined through an erasing one; the walk reaches both.
    screen.cellAt(3, 12)->colour = 2;
    screen.cellAt(4, 12)->colour = 2;
    screen.cellAt(4, 12)->erasing = true;
    screen.cellAt(5, 12)->colour = 2;
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column)
        for (int row = firstVisibleRow; row <= lastVisibleRow; ++row)
            if (screen.cellAt(column, row)->colour == 2 &&
                !(row == 12 && column >= 3 && column <= 5))
                screen.cellAt(column, row)->colour = 1 + (column + row) % 2 * 2;  // 1 or 3
    uint8_t newBlockMet = 0;
    Rect box;
    box.left = box.right = 3;
    box.top = box.bottom = 12;
    int32_t count = 0;
    screen.markGroup(3, 12, 2, newBlockMet, box, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(newBlockMet, 1);
    EXPECT_TRUE(screen.cellAt(5, 12)->erasing);
    EXPECT_EQ(screen.scoreInfo->combo, 2);
    // The box grows over the blocks that start to erase, also beyond an erasing one.
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.right, 5);
}

TEST(Groups, CountPopupLandsOnACandidateNearTheCentre) {
    GameScreen screen;
    fillWithoutGroups(screen);
    // A straight group: its centre cell is a candidate.
    for (int column = 2; column <= 6; ++column) {
        screen.cellAt(column, 12)->colour = 0;
        screen.cellAt(column, 12)->erasing = true;
    }
    Rect line;
    line.left = 2;
    line.right = 6;
    line.top = line.bottom = 12;
    screen.placeCountPopup(line, 0);
    EXPECT_EQ(line.left, 4);
    EXPECT_EQ(line.top, 12);

    // An L: the centre (3, 13) is empty of the colour; the left part of the
    // first ring finds (2, 12), which wins over the right part's (3, 14).
    GameScreen corner;
    fillWithoutGroups(corner);
    for (auto [c, r] : {std::pair{2, 12}, {2, 13}, {2, 14}, {3, 14}, {4, 14}}) {
        corner.cellAt(c, r)->colour = 0;
        corner.cellAt(c, r)->erasing = true;
    }
    Rect box;
    box.left = 2;
    box.top = 12;
    box.right = 4;
    box.bottom = 14;
    corner.placeCountPopup(box, 0);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 12);

    // A column: the pop-up climbs to the topmost candidate above the centre.
    GameScreen column;
    fillWithoutGroups(column);
    for (int row = 10; row <= 14; ++row) {
        column.cellAt(6, row)->colour = 0;
        column.cellAt(6, row)->erasing = true;
    }
    Rect tall;
    tall.left = tall.right = 6;
    tall.top = 10;
    tall.bottom = 14;
    column.placeCountPopup(tall, 0);
    EXPECT_EQ(tall.left, 6);
    EXPECT_EQ(tall.top, 10);
}

TEST(Gravity, AHeldTurnKeySparesTheGroupAndEverythingAboveIt) {
    GameScreen screen;
    fillWithoutGroups(screen);
    screen.state = StatePlaying;
    screen.rotateKeyHeld = 1;
    screen.rotatingBlocks->gridColumn = 3;
    screen.rotatingBlocks->gridRow = 12;
    std::array<std::array<BlockInfo*, 17>, 2> blocks{};
    const int columns[2] = {3, 6};
    for (int i = 0; i < 2; ++i) {
        for (int row : {15, 16}) screen.cellAt(columns[i], row)->colour = EmptyColour;
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row)
            blocks[i][row] = screen.cellAt(columns[i], row);
    }
    screen.applyGravity();

    // Spared column: only the block between the holes and the group falls.
    EXPECT_EQ(blocks[0][14]->move, MoveFalling);
    EXPECT_EQ(blocks[0][14]->row, 15);
    for (int row = 1; row <= 13; ++row) {
        EXPECT_EQ(blocks[0][row]->move, MoveIdle) << row;
        EXPECT_EQ(screen.cellAt(3, row), blocks[0][row]) << row;
    }
    // Any other column: everything above the holes falls two rows.
    for (int row = 1; row <= 14; ++row) {
        EXPECT_EQ(blocks[1][row]->move, MoveFalling) << row;
        EXPECT_EQ(blocks[1][row]->row, row + 1) << row;
    }

    // Released key: the group's column falls like any other.
    screen.rotateKeyHeld = 0;
    screen.applyGravity();
    EXPECT_EQ(blocks[0][13]->move, MoveFalling);
}

TEST(Gravity, AFallingBlockMovesDownTheGridAsItsTopEdgePassesACell) {
    GameScreen screen;
    fillWithoutGroups(screen);
    BlockInfo* block = screen.cellAt(4, 10);
    for (int row = 11; row <= 16; ++row) screen.cellAt(4, row)->colour = EmptyColour;
    screen.applyGravity();
    ASSERT_EQ(block->move, MoveFalling);
    EXPECT_EQ(block->row, 15);
    // Its top edge lies in grid row 10, so the cell below takes it at once.
    EXPECT_EQ(screen.cellAt(4, 11), block);
    block->fallY = 10 * 50 + 1;  // its top edge has entered grid row 11
    screen.applyGravity();
    EXPECT_EQ(screen.cellAt(4, 12), block);
    EXPECT_EQ(screen.cellAt(4, 11)->colour, EmptyColour);
    EXPECT_EQ(screen.cellAt(4, 11)->row, 10);
}

}  // namespace
