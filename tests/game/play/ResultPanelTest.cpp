// The result panel's opening, rows and lift, and the selector it shares with
// the pause: the slide between the choices and the sparkle trail.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "PresentationFixture.h"

namespace {

class ResultPanelTest : public PresentationFixture {
protected:
    void SetUp() override {
        PresentationFixture::SetUp();
        screen->state = StateResult;
        screen->resultInfo.reset();
    }

    // Runs the panel's opening until it is shown.
    void openPanel() {
        for (int i = 0; i < 200 && screen->resultInfo.phase != ResultShown; ++i) {
            screen->drawResult();
        }
        ASSERT_EQ(screen->resultInfo.phase, ResultShown);
    }
};

TEST_F(ResultPanelTest, PhasesLastTwentySixTwentyOneAndOneHundredAndOneFrames) {
    ResultInfo& result = screen->resultInfo;
    std::map<int32_t, int> frames;
    std::vector<int32_t> halfWidths;
    while (result.phase != ResultShown && frames[result.phase] < 300) {
        const int32_t phase = result.phase;
        screen->drawResult();
        ++frames[phase];
        if (phase == ResultLineIn) {
            // The letters fade out over the first 11 frames and stay gone.
            EXPECT_EQ(result.lettersAlpha, std::max(255 - 25 * frames[phase], -20));
        }
        if (phase == ResultPanelOpen) halfWidths.push_back(result.halfWidth);
        if (phase == ResultLineIn && result.phase == ResultPanelOpen) {
            EXPECT_EQ(result.lineLength, 306);
            EXPECT_EQ(result.lift, 65);
        }
        if (phase == ResultRowsIn && (frames[phase] == 82 || frames[phase] == 83)) {
            // The last row settles 83 frames into the phase.
            EXPECT_EQ(result.rowAlpha[9], frames[phase] == 82 ? 250 : 275);
        }
    }
    EXPECT_EQ(frames[ResultLineIn], 26);
    EXPECT_EQ(frames[ResultPanelOpen], 21);
    EXPECT_EQ(frames[ResultRowsIn], 101);
    ASSERT_EQ(halfWidths.size(), 21u);
    EXPECT_EQ(halfWidths[0], 25);
    EXPECT_EQ(halfWidths[1], 47);
    EXPECT_EQ(halfWidths[19], 241);
    EXPECT_EQ(halfWidths[20], 241);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(result.rowAlpha[i], 275) << i;
        EXPECT_EQ(result.rowOffset[i], 11) << i;
    }
    EXPECT_EQ(result.lift, 0);
    EXPECT_EQ(result.liftStep, 10);
}

TEST_F(ResultPanelTest, PanelRisesAndSinksByTheLiftStepsInTenFrames) {
    openPanel();
    ResultInfo& result = screen->resultInfo;
    for (uint8_t lifted : {1, 0}) {
        SCOPED_TRACE(int(lifted));
        result.lifted = lifted;
        result.liftStep = 0;
        int32_t expected = result.lift;
        for (int frame = 0; frame < 12; ++frame) {
            screen->drawResult();
            if (frame < 10) expected += lifted ? resultLiftTable[frame] : -resultLiftTable[frame];
            EXPECT_EQ(result.lift, expected);
        }
        EXPECT_EQ(result.lift, lifted ? 165 : 0);
        EXPECT_EQ(result.liftStep, 10);
    }
}

TEST_F(ResultPanelTest, RowsShowTheGamesFiguresRightAlignedAtTheirRows) {
    score->level = 5;
    score->maxCombo = 0;
    score->totalErased = 1234567;
    score->erasedPerColour = {0, 7, 1234, 9999, 10, 100};
    score->score = 0;
    openPanel();
    fillScreen();
    screen->drawResult();
    // The panel's ground where nothing but the panel lies.
    const uint32_t ground = readBackBufferPixel(300, 65);
    struct Row {
        int places;
        int digitWidth;
        int digitHeight;
        int y;
        const char* drawn;
    };
    const Row rows[] = {
        {2, 16, 28, 80, ".#"},         {4, 16, 28, 110, "...#"}, {6, 16, 28, 140, "######"},
        {4, 16, 28, 175, "...#"},      {4, 16, 28, 210, "...#"}, {4, 16, 28, 245, "####"},
        {4, 16, 28, 280, "####"},      {4, 16, 28, 315, "..##"}, {4, 16, 28, 350, ".###"},
        {9, 30, 49, 380, "........#"},
    };
    for (int i = 0; i < 10; ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(drawnBoxes(row.places, 516 - row.places * row.digitWidth, row.y, row.digitWidth,
                             row.digitHeight, ground),
                  row.drawn)
            << "row " << i;
    }
    // A total above what six places hold shows as 999999.
    std::vector<uint32_t> capped;
    std::vector<uint32_t> nines;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(readBackBuffer(capped, width, height));
    score->totalErased = 999999;
    fillScreen();
    screen->drawResult();
    ASSERT_TRUE(readBackBuffer(nines, width, height));
    EXPECT_TRUE(capped == nines);
}

TEST_F(ResultPanelTest, SelectorSlidesFortyPixelsInTenFramesAndEndsTheSlideInTheEleventh) {
    SelectorInfo& selector = screen->selectorInfo;
    selector.reset();
    for (int32_t direction : {SlideDown, SlideUp}) {
        SCOPED_TRACE(direction);
        const int32_t start = selector.offset;
        selector.direction = direction;
        int32_t expected = start;
        for (int frame = 0; frame < 11; ++frame) {
            screen->drawSelector(242, 255, 340);
            if (frame < 10) {
                expected +=
                    direction == SlideDown ? choiceSlideTable[frame] : -choiceSlideTable[frame];
                EXPECT_EQ(selector.direction, direction);
            }
            EXPECT_EQ(selector.offset, expected) << frame;
        }
        EXPECT_EQ(selector.offset, direction == SlideDown ? 40 : 0);
        EXPECT_EQ(selector.direction, SlideNone);
        EXPECT_EQ(selector.step, 0);
    }
}

TEST_F(ResultPanelTest, SparkleHeadCirclesTheBarClockwiseInLapsOfNinetySevenFrames) {
    SelectorInfo& selector = screen->selectorInfo;
    selector.reset();
    auto headAfter = [](int call) -> std::pair<int32_t, int32_t> {
        const int n = (call - 1) % 97 + 1;
        if (n <= 40) return {4 * n, 0};
        if (n <= 48) return {160, 4 * (n - 40)};
        if (n <= 88) return {160 - 4 * (n - 48), 32};
        if (n <= 96) return {0, 32 - 4 * (n - 88)};
        return {0, 0};
    };
    for (int call = 1; call <= 2 * 97; ++call) {
        screen->drawSelector(142, 255, 200);
        const auto [x, y] = headAfter(call);
        ASSERT_EQ(selector.trailPoint[0].x, x) << call;
        ASSERT_EQ(selector.trailPoint[0].y, y) << call;
        // The tail holds the head's last ten places, the oldest not yet reached ones undrawn.
        for (int i = 1; i < 10; ++i) {
            if (call - i < 1) {
                ASSERT_EQ(selector.trailDirection[i], TrailNone) << call;
            } else {
                const auto [tx, ty] = headAfter(call - i);
                ASSERT_EQ(selector.trailPoint[i].x, tx) << call << " " << i;
                ASSERT_EQ(selector.trailPoint[i].y, ty) << call << " " << i;
            }
        }
        ASSERT_EQ(selector.trailClock, (4 * call) % 388) << call;
    }
    EXPECT_EQ(selector.trailDirection[0], TrailUp);
}

TEST_F(ResultPanelTest, SelectorWithNoAlphaDrawsNothingButStillMoves) {
    SelectorInfo& selector = screen->selectorInfo;
    selector.reset();
    selector.direction = SlideDown;
    fillScreen();
    screen->drawSelector(142, 0, 200);
    EXPECT_FALSE(boxDrawn(130, 190, 190, 100));
    EXPECT_EQ(selector.offset, 5);
    EXPECT_EQ(selector.trailClock, 4);
    EXPECT_EQ(whiteDrawnNow(), 0xFFFFFFu);
    // With its alpha the bar stands at its offset, the dim one at the other choice.
    fillScreen();
    screen->drawSelector(142, 255, 200);
    EXPECT_TRUE(boxDrawn(142, 200 + 11, 160, 32));
    EXPECT_TRUE(boxDrawn(142, 240 - 11, 160, 32));
}

}  // namespace
