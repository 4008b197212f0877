// The presentation in whole frames of a live game, driven with keys: the pause
// dims the field and shows its selector, the game over greys the field under
// its letters, the result panel opens, lifts and retries, and a level-up runs
// its banner.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PresentationFixture.h"

namespace {

class PresentationFlowTest : public PresentationFixture {
protected:
    // The strongest level of one channel over another in a box: tells a bright
    // piece drawn at full brightness from the dimmed field around it.
    static int strongest(int x, int y, int w, int h, int shift) {
        int best = 0;
        for (int py = y; py < y + h; ++py) {
            for (int px = x; px < x + w; ++px) {
                best = std::max(best, int(readBackBufferPixel(px, py) >> shift & 0xFF));
            }
        }
        return best;
    }
};

constexpr int red = 16;
constexpr int blue = 0;

TEST_F(PresentationFlowTest, PauseDimsTheFieldShowsItsSelectorAndResumesWhereItWas) {
    frame();
    // A probe on the field, away from the cursor and every overlay.
    const uint32_t lit = readBackBufferPixel(345, 365);
    tap(KeyV);
    ASSERT_EQ(screen->state, StatePaused);
    std::vector<int32_t> greys = {screen->pauseInfo.brightness};
    for (int i = 0; i < 24; ++i) {
        frame();
        greys.push_back(screen->pauseInfo.brightness);
    }
    EXPECT_EQ(std::vector<int32_t>(greys.begin(), greys.begin() + 7),
              (std::vector<int32_t>{227, 199, 171, 143, 115, 115, 115}));
    const uint32_t dimmed = readBackBufferPixel(345, 365);
    for (int shift : {16, 8, 0}) {
        EXPECT_NEAR(int(dimmed >> shift & 0xFF), int(lit >> shift & 0xFF) * 115 / 255, 3);
    }
    // The word and the selector stand at full brightness over the grey field.
    EXPECT_GT(strongest(162, 90, 120, 52, blue), 150);
    EXPECT_GT(strongest(142, 200, 160, 32, blue), 150);

    tap(KeyV);
    int frames = 1;
    while (screen->state == StatePaused && frames < 40) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(screen->state, StatePlaying);
    frame();
    EXPECT_EQ(readBackBufferPixel(345, 365), lit);
}

TEST_F(PresentationFlowTest, GameOverResultPanelAndRetry) {
    fillTimeBar();
    ASSERT_TRUE(runUntil([&] { return screen->state == StateGameOver; }, 10));
    ASSERT_TRUE(runUntil([&] { return score->gameOverFrames > gameOverConfirmFrames; }, 100));
    EXPECT_EQ(screen->pauseInfo.brightness, 115);
    // All eight letters stand in red at full brightness over the grey field.
    for (int letter = 0; letter < 8; ++letter) {
        const int x = (letter < 4 ? 66 : 86) + 36 * letter;
        EXPECT_GT(strongest(x, 100, 36, 67, red), 150) << letter;
    }
    EXPECT_LT(strongest(20, 300, 400, 100, red), 120);

    tap(KeyS);
    ASSERT_EQ(screen->state, StateResult);
    ASSERT_TRUE(runUntil([&] { return screen->resultInfo.phase == ResultShown; }, 150));
    // The level row shows the game's level 2 as one digit ending at x 516 (the
    // panel drawn once more over a plain ground).
    fillScreen();
    screen->drawResult();
    const uint32_t ground = readBackBufferPixel(300, 65);
    EXPECT_EQ(drawnBoxes(2, 484, 80, 16, 28, ground), ".#");

    tap(KeyS);
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(screen->resultInfo.lift, 165);
    EXPECT_GT(strongest(242, 340, 160, 32, blue), 150);

    tap(KeyDown);
    for (int i = 0; i < 11; ++i) frame();
    EXPECT_EQ(screen->selectorInfo.offset, 40);
    tap(KeyUp);
    for (int i = 0; i < 11; ++i) frame();
    EXPECT_EQ(screen->selectorInfo.offset, 0);

    tap(KeyS);
    EXPECT_EQ(screen->state, StateRestarting);
    // The screen brightens from its grey level, then the new game starts with
    // the captured panel zooming away.
    std::vector<int32_t> greys;
    while (screen->state == StateRestarting && greys.size() < 20) {
        greys.push_back(screen->pauseInfo.brightness);
        frame();
    }
    EXPECT_EQ(greys, (std::vector<int32_t>{143, 171, 199, 227, 255}));
    EXPECT_EQ(screen->state, StateNewGame);
    EXPECT_GT(screen->zoomCounter, 0);
    EXPECT_TRUE(runUntil([&] { return screen->zoomCounter == 0; }, 36));
    EXPECT_EQ(score->level, 1);
    EXPECT_EQ(score->timeBar, 0);
}

TEST_F(PresentationFlowTest, LevelUpRunsItsBannerForSeventySixFramesAndShowsTheNewLevel) {
    score->erasedPerColour.fill(10);
    int bannerFrames = 0;
    frame();
    ASSERT_EQ(score->level, 2);
    ASSERT_TRUE(score->levelUpBanner);
    ASSERT_TRUE(score->draining);
    while (score->levelUpBanner && bannerFrames < 200) {
        frame();
        ++bannerFrames;
    }
    EXPECT_EQ(bannerFrames, 76);
    EXPECT_FALSE(score->draining);
    EXPECT_EQ(score->timeLimit, 9000);
    fillScreen();
    screen->updateStatusPanel();
    EXPECT_EQ(drawnBoxes(2, 525, 165, 30, 49), ".#");
}

}  // namespace
