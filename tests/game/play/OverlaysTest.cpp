// The overlays: the level-up banner's timeline, the pause word coming and
// going, the game-over letters appearing, and the zoom of the captured screen.

#include <gtest/gtest.h>

#include <algorithm>

#include "PresentationFixture.h"

namespace {

using OverlaysTest = PresentationFixture;

struct BannerState {
    std::array<int32_t, 7> letterY;
    std::array<int32_t, 7> slideStep;
    std::array<int32_t, 7> zoom;
    int32_t frame;
    int32_t phase;
    bool operator==(const BannerState&) const = default;
};

BannerState bannerOf(const ScoreInfo& s) {
    return {s.bannerLetterY, s.bannerSlideStep, s.bannerZoom, s.bannerFrame, s.bannerPhase};
}

TEST_F(OverlaysTest, BannerLettersDropInOneAfterAnotherThenGrowAndEndAfterSeventySixFrames) {
    score->levelUpBanner = 1;
    score->levelDigitAlpha = -5;
    score->levelDigitZoom = 50;
    int frames = 0;
    int32_t lowest = 0;
    while (score->levelUpBanner && frames < 200) {
        const int32_t phaseBefore = score->bannerPhase;
        screen->drawLevelUpBanner();
        ++frames;
        for (int i = 0; i < 7; ++i) {
            // Letter i takes its first step in its first drawn frame, 5i + 2.
            const int steps = std::clamp(frames - (5 * i + 1), 0, 15);
            if (score->levelUpBanner && score->bannerPhase == BannerSlideIn) {
                ASSERT_EQ(score->bannerSlideStep[i], steps)
                    << "frame " << frames << " letter " << i;
            }
            lowest = std::max(lowest, score->bannerLetterY[i]);
        }
        if (phaseBefore == BannerSlideIn && score->bannerPhase == BannerZoomOut) {
            EXPECT_EQ(frames, 66);
            for (int32_t y : score->bannerLetterY) EXPECT_EQ(y, 117);
        }
    }
    EXPECT_EQ(frames, 76);
    EXPECT_EQ(lowest, 123);
    EXPECT_EQ(bannerOf(*score), bannerOf(ScoreInfo()));
    EXPECT_EQ(score->levelDigitAlpha, 255);
    EXPECT_EQ(score->levelDigitZoom, 0);
}

TEST_F(OverlaysTest, PausedBannerIsDrawnInPlaceWithoutMoving) {
    score->levelUpBanner = 1;
    for (int pauseAfter : {12, 70}) {
        SCOPED_TRACE(pauseAfter);
        screen->state = StatePlaying;
        while (score->bannerFrame + 66 * score->bannerPhase < pauseAfter) {
            screen->drawLevelUpBanner();
        }
        const BannerState before = bannerOf(*score);
        screen->state = StatePaused;
        for (int i = 0; i < 30; ++i) screen->drawLevelUpBanner();
        EXPECT_EQ(bannerOf(*score), before);
        EXPECT_TRUE(score->levelUpBanner);
        EXPECT_EQ(whiteDrawnNow(), 0xFFFFFFu);
    }
}

TEST_F(OverlaysTest, PauseWordArrivesAndTheLeavingFadeStartsFromTheFirstLettersAlpha) {
    struct Case {
        int showingFrames;
        int leavingFrames;  // the last one ends the pause
    };
    const Case cases[] = {{20, 12}, {40, 12}, {3, 5}, {1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showingFrames);
        screen->pauseInfo.reset();
        screen->selectorInfo.reset();
        screen->stateBeforePause = StateRotating;
        screen->state = StatePaused;
        screen->toggleVisibleFreeze();
        for (int i = 0; i < c.showingFrames; ++i) screen->drawPause();
        const PauseInfo& pause = screen->pauseInfo;
        if (c.showingFrames >= 20) {
            // Every letter at rest; the word stopped counting once the last one arrived.
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(pause.letterOffset[i], 22) << i;
                EXPECT_EQ(pause.letterAlpha[i], 255) << i;
            }
            EXPECT_EQ(pause.frame, 19);
        }
        screen->pauseInfo.phase = PauseLeaving;
        int frames = 0;
        while (screen->state == StatePaused && frames < 100) {
            screen->drawPause();
            ++frames;
        }
        EXPECT_EQ(frames, c.leavingFrames);
        EXPECT_EQ(screen->state, StateRotating);
        EXPECT_EQ(screen->pauseInfo.brightness, 255);
        EXPECT_EQ(screen->pauseInfo.phase, PauseShowing);
        EXPECT_EQ(screen->pauseInfo.letterAlpha[0], 0);
        EXPECT_FALSE(screen->cellAt(1, 9)->frozen);
        EXPECT_FALSE(screen->cellAt(8, 16)->frozen);
    }
}

TEST_F(OverlaysTest, PauseIsDrawnAtFullBrightnessAndLeavesTheGreyLevelSet) {
    screen->pauseInfo.reset();
    screen->pauseInfo.brightness = 171;
    screen->state = StatePaused;
    fillScreen();
    setBrightness(171, 171, 171);
    for (int i = 0; i < 20; ++i) screen->drawPause();
    EXPECT_EQ(whiteDrawnNow(), 0xABABABu);
    // The word at rest, at full brightness: its letters cover (162, 90) to (282, 142).
    fillScreen();
    screen->drawPause();
    EXPECT_EQ(drawnBoxes(5, 162, 90, 24, 52), "#####");
    EXPECT_FALSE(boxDrawn(100, 90, 50, 52));
}

TEST_F(OverlaysTest, GameOverLettersAppearFourFramesApartInTheirOrderAndFadeIn) {
    screen->state = StateGameOver;
    const auto order = score->gameOverLetterOrder;
    EXPECT_EQ(order, (std::array<int32_t, 8>{0, 4, 1, 7, 3, 6, 2, 5}));
    for (int frame = 1; frame <= 70; ++frame) {
        screen->drawGameOverLetters();
        ASSERT_EQ(score->gameOverFrames, frame);
        for (int slot = 0; slot < 8; ++slot) {
            const int draws = std::max(0, frame - 4 * slot);
            ASSERT_EQ(score->gameOverLetterAlpha[order[slot]], std::min(7 * draws, 259))
                << "frame " << frame << " slot " << slot;
        }
    }
    EXPECT_EQ(whiteDrawnNow(), 0xFFFFFFu);
}

TEST_F(OverlaysTest, OnTheResultPanelAllLettersShareOneAlpha) {
    screen->state = StateResult;
    score->gameOverFrames = 100;
    score->gameOverLetterAlpha.fill(0);
    fillScreen();
    screen->resultInfo.lettersAlpha = 255;
    screen->drawGameOverLetters();
    // Four letters, a gap of 20 pixels, four more.
    EXPECT_EQ(drawnBoxes(4, 66, 100, 36, 67), "####");
    EXPECT_EQ(drawnBoxes(4, 230, 100, 36, 67), "####");
    EXPECT_FALSE(boxDrawn(211, 100, 18, 67));
    fillScreen();
    screen->resultInfo.lettersAlpha = -20;
    screen->drawGameOverLetters();
    EXPECT_FALSE(boxDrawn(66, 100, 308, 67));
}

TEST_F(OverlaysTest, ZoomGrowsAndFadesTheCaptureOverThirtySixFrames) {
    fillScreen();
    drawRectangle(0, 0, 640, 480, 0xFFFFFF, 1);
    GetDrawScreenGraph(0, 0, 640, 480, mainState->captureImage, 1);
    screen->zoomCounter = 0;
    screen->pauseInfo.brightness = 115;
    int frames = 0;
    do {
        const int n = screen->zoomCounter;
        drawRectangle(0, 0, 640, 480, 0x000000, 1);
        setBrightness(115, 115, 115);
        screen->drawZoomTransition();
        ++frames;
        // The capture at full brightness, its alpha falling by 8 a frame to nothing.
        const int alpha = std::clamp(255 - 4 * n, 0, 255);
        EXPECT_NEAR(int(readBackBufferPixel(320, 240) & 0xFF), alpha, 2) << n;
        EXPECT_EQ(whiteDrawnNow(), 0x737373u);
        setBrightness(255, 255, 255);
    } while (screen->zoomCounter != 0 && frames < 100);
    EXPECT_EQ(frames, 36);
}

}  // namespace
