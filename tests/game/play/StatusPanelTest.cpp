// The status panel: the time bar with its drain and the end of a game by time,
// the low-time warning, the combo's pop and fade, the level number's animation,
// and where each number's digits land.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PresentationFixture.h"

namespace {

using StatusPanelTest = PresentationFixture;

TEST_F(StatusPanelTest, DrainStepsBackByAThirtiethOfTheOldLimitThenTakesTheNewLimit) {
    struct Case {
        const char* name;
        int32_t level;
        int32_t timeBar;
        int32_t timeLimit;
        int32_t state;
        int frames;  // frames until the drain has ended, the last one setting 0
    };
    const Case cases[] = {
        {"first level-up", 2, 0, 7200, StatePlaying, 2},
        {"used time", 3, 3000, 9000, StatePlaying, 12},
        {"paused", 2, 0, 7200, StatePaused, 2},
        {"full bar", 3, 9000, 9000, StatePlaying, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        score->level = c.level;
        score->timeBar = c.timeBar;
        score->timeLimit = c.timeLimit;
        score->draining = 1;
        screen->state = c.state;
        int32_t expected = c.timeBar;
        int frames = 0;
        while (score->draining && frames < 100) {
            screen->updateStatusPanel();
            ++frames;
            expected = expected < 0 ? 0 : expected - c.timeLimit / 30;
            if (score->draining) {
                EXPECT_EQ(score->timeBar, expected);
                EXPECT_EQ(score->timeLimit, c.timeLimit);
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(score->timeBar, 0);
        EXPECT_EQ(score->timeLimit, screen->timeLimitForLevel());
        EXPECT_EQ(screen->state, c.state);
    }
    score->level = 2;
    EXPECT_EQ(screen->timeLimitForLevel(), 9000);
}

TEST_F(StatusPanelTest, BarGrowsByTwoFromLevelTwoUnlessFrozenOrPaused) {
    struct Case {
        int32_t level;
        uint8_t timeFrozen;
        int32_t state;
        int32_t growth;
    };
    const Case cases[] = {
        {1, 0, StatePlaying, 0},  {2, 0, StatePlaying, 2},  {2, 1, StatePlaying, 0},
        {2, 0, StatePaused, 0},   {2, 0, StateRotating, 2}, {2, 0, StateNewGame, 2},
        {50, 0, StatePlaying, 2}, {50, 1, StatePaused, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " frozen " << int(c.timeFrozen)
                                        << " state " << c.state);
        score->level = c.level;
        score->timeFrozen = c.timeFrozen;
        score->timeLimit = 9000;
        score->timeBar = 1000;
        screen->state = c.state;
        screen->updateStatusPanel();
        EXPECT_EQ(score->timeBar, 1000 + c.growth);
    }
}

TEST_F(StatusPanelTest, FullBarEndsTheGameInTheFollowingFrameAndGreysTheField) {
    score->level = 3;
    score->timeLimit = 9000;
    score->timeBar = 8998;
    const uint8_t loweredBefore = mainState->soundController->lowered;
    screen->updateStatusPanel();
    EXPECT_EQ(score->timeBar, 9000);
    EXPECT_EQ(screen->state, StatePlaying);
    screen->updateStatusPanel();
    EXPECT_EQ(screen->state, StateGameOver);
    EXPECT_EQ(score->timeBar, 9000);
    EXPECT_NE(mainState->soundController->lowered, loweredBefore);
    for (int column = 0; column < gridColumns; ++column) {
        for (int row = 0; row < gridRows; ++row) {
            const bool greyed = column >= 1 && column <= 8 && row >= 8 && row <= 16;
            EXPECT_EQ(screen->cellAt(column, row)->greyed, greyed) << column << ", " << row;
        }
    }
}

TEST_F(StatusPanelTest, FullBarChangesNothingOnceTheGameIsOver) {
    for (int32_t state : {StateGameOver, StateResult, StateRestarting}) {
        SCOPED_TRACE(state);
        screen->state = state;
        score->timeLimit = 9000;
        score->timeBar = 9000;
        const uint8_t loweredBefore = mainState->soundController->lowered;
        screen->updateStatusPanel();
        EXPECT_EQ(screen->state, state);
        EXPECT_EQ(score->timeBar, 9000);
        EXPECT_EQ(mainState->soundController->lowered, loweredBefore);
        EXPECT_FALSE(screen->cellAt(4, 12)->greyed);
    }
}

TEST_F(StatusPanelTest, LowTimeCountsItsFramesAndAFreezeFlashStartsThemAgain) {
    score->level = 2;
    score->timeLimit = 9000;
    struct Step {
        int32_t timeBar;  // before the frame
        uint8_t freezeFlash;
        int32_t lowTimeFrames;
    };
    // 30 percent left exactly is not low time; 29 is.
    const Step steps[] = {
        {6300, 0, 0}, {6302, 0, 1}, {6304, 0, 2}, {6306, 0, 3},
        {6308, 1, 0}, {6308, 0, 1}, {6000, 0, 0}, {8000, 0, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.timeBar);
        score->timeBar = step.timeBar;
        score->freezeFlash = step.freezeFlash;
        score->timeFrozen = step.freezeFlash;
        screen->updateStatusPanel();
        EXPECT_EQ(lowTimeFrames, step.lowTimeFrames);
    }
}

TEST_F(StatusPanelTest, BarShowsTheTimeLeftInItsColour) {
    // Fill colours: normal green, low time red, frozen blue, over the dark bar background.
    enum Dominant { Green, Red, Blue };
    struct Case {
        const char* name;
        int32_t timeBar;
        uint8_t timeFrozen;
        Dominant colour;
    };
    const Case cases[] = {
        {"half", 4500, 0, Green},
        {"low", 7000, 0, Red},
        {"frozen", 4500, 1, Blue},
    };
    score->level = 2;
    score->timeLimit = 9000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        score->timeBar = c.timeBar;
        score->timeFrozen = c.timeFrozen;
        score->freezeFlash = 0;
        fillScreen();
        screen->updateStatusPanel();
        const int barTop = c.timeBar * 480 / 9000;
        const uint32_t inside = readBackBufferPixel(630, barTop + 5);
        const uint32_t above = readBackBufferPixel(630, barTop - 5);
        const int channel = c.colour == Red ? 16 : c.colour == Green ? 8 : 0;
        auto level = [](uint32_t rgb, int shift) { return int(rgb >> shift & 0xFF); };
        for (int other : {16, 8, 0}) {
            if (other != channel) {
                EXPECT_GT(level(inside, channel), level(inside, other) + 20);
            }
        }
        EXPECT_LT(level(above, channel) + 20, level(inside, channel));
    }
}

TEST_F(StatusPanelTest, ComboFadesOutOverFiftyTwoFramesAndShrinksBackUnlessPaused) {
    for (int32_t state : {StatePlaying, StatePaused}) {
        SCOPED_TRACE(state);
        screen->state = state;
        score->combo = 40;
        score->comboFading = 1;
        score->comboAlpha = 255;
        score->comboPop = 1;
        score->comboPopSize = 5;
        for (int frame = 1; frame <= 52; ++frame) {
            screen->updateStatusPanel();
            if (state == StatePaused) {
                ASSERT_EQ(score->comboAlpha, 255);
                ASSERT_EQ(score->comboPopSize, 5);
                ASSERT_EQ(score->combo, 40);
                continue;
            }
            SCOPED_TRACE(frame);
            ASSERT_EQ(score->combo, frame < 52 ? 40 : 0);
            ASSERT_EQ(score->comboAlpha, frame < 52 ? 255 - 5 * frame : 0);
            ASSERT_EQ(score->comboPopSize, frame <= 5 ? 5 - frame : 0);
            ASSERT_EQ(score->comboPop, frame < 5 ? 1 : 0);
        }
    }
}

TEST_F(StatusPanelTest, LevelNumberGrowsAndFadesDuringTheBannerUnlessPaused) {
    score->level = 12;
    score->levelUpBanner = 1;
    score->levelDigitAlpha = 255;
    score->levelDigitZoom = 0;
    screen->state = StatePaused;
    screen->updateStatusPanel();
    EXPECT_EQ(score->levelDigitAlpha, 255);
    EXPECT_EQ(score->levelDigitZoom, 0);
    screen->state = StatePlaying;
    for (int frame = 1; frame <= 40; ++frame) {
        screen->updateStatusPanel();
        EXPECT_EQ(score->levelDigitAlpha, frame <= 26 ? 255 - 10 * frame : -5) << frame;
        EXPECT_EQ(score->levelDigitZoom, frame <= 25 ? 2 * frame : 50) << frame;
    }
}

TEST_F(StatusPanelTest, AGameOverOutOfAPauseStepsTheComboAndLevelInItsOwnFrame) {
    struct Case {
        const char* name;
        int32_t timeBar;
        int32_t state;  // after the frame
        int32_t comboAlpha;
        int32_t comboPopSize;
        int32_t levelDigitAlpha;
        int32_t levelDigitZoom;
    };
    const Case cases[] = {
        {"pause goes on", 8000, StatePaused, 200, 5, 255, 0},
        {"full bar ends the game", 9000, StateGameOver, 195, 4, 245, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->state = StatePaused;
        score->level = 12;
        score->timeLimit = 9000;
        score->timeBar = c.timeBar;
        score->combo = 40;
        score->comboFading = 1;
        score->comboAlpha = 200;
        score->comboPop = 1;
        score->comboPopSize = 5;
        score->levelUpBanner = 1;
        score->levelDigitAlpha = 255;
        score->levelDigitZoom = 0;
        screen->updateStatusPanel();
        EXPECT_EQ(screen->state, c.state);
        EXPECT_EQ(score->comboAlpha, c.comboAlpha);
        EXPECT_EQ(score->comboPopSize, c.comboPopSize);
        EXPECT_EQ(score->levelDigitAlpha, c.levelDigitAlpha);
        EXPECT_EQ(score->levelDigitZoom, c.levelDigitZoom);
    }
}

TEST_F(StatusPanelTest, NumbersStandRightAlignedAndLeadingZerosAreNotDrawn) {
    struct Case {
        const char* name;
        int32_t combo;
        int32_t score;
        int32_t level;
        int32_t count;  // of colour 2
        int32_t target;
        const char* comboPlaces;
        const char* scorePlaces;
        const char* levelPlaces;
        const char* countPlaces;
        const char* targetPlaces;
    };
    const Case cases[] = {
        {"zeros", 0, 0, 1, 0, 10, "....", "........#", ".#", "...#", ".##"},
        {"some", 12, 1234, 12, 345, 120, "..##", ".....####", "##", ".###", "###"},
        {"full", 9999, 999999999, 99, 9999, 990, "####", "#########", "##", "####", "###"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        score->combo = c.combo;
        score->comboFading = 0;
        score->comboPop = 0;
        score->comboPopSize = 0;
        score->score = c.score;
        score->level = c.level;
        score->levelUpBanner = 0;
        score->levelDigitZoom = 0;
        score->erasedPerColour[2] = c.count;
        score->colourTargets[2] = c.target;
        fillScreen();
        screen->updateStatusPanel();
        EXPECT_EQ(drawnBoxes(4, 460, 40, 36, 55), c.comboPlaces);
        EXPECT_EQ(drawnBoxes(9, 460, 120, 16, 28), c.scorePlaces);
        EXPECT_EQ(drawnBoxes(2, 525, 165, 30, 49), c.levelPlaces);
        EXPECT_EQ(drawnBoxes(4, 477, 246 + 35 * 2, 15, 18), c.countPlaces);
        EXPECT_EQ(drawnBoxes(3, 555, 246 + 35 * 2, 15, 18), c.targetPlaces);
    }
}

TEST_F(StatusPanelTest, ACountThatReachedItsTargetTurnsToTheReachedDigits) {
    auto greenestPixel = [](int x, int y) {
        int best = -255;
        for (int py = y; py < y + 18; ++py) {
            for (int px = x; px < x + 15 * 4; ++px) {
                const uint32_t p = readBackBufferPixel(px, py);
                if (p == fillColour) continue;
                const int g = int(p >> 8 & 0xFF);
                best = std::max(best, g - std::max(int(p >> 16 & 0xFF), int(p & 0xFF)));
            }
        }
        return best;
    };
    score->colourTargets[0] = 10;
    score->erasedPerColour[0] = 9;
    fillScreen();
    screen->updateStatusPanel();
    const int before = greenestPixel(477, 246);
    score->erasedPerColour[0] = 10;
    fillScreen();
    screen->updateStatusPanel();
    EXPECT_GT(greenestPixel(477, 246), before + 40);
}

}  // namespace
