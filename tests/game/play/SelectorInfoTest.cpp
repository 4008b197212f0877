// The selector's record: what construction and a reset start from.

#include <gtest/gtest.h>

#include "game/play/SelectorInfo.h"

namespace {

void expectFreshSelector(const SelectorInfo& selector) {
    EXPECT_EQ(selector.trailClock, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(selector.trailPoint[i].x, 0) << i;
        EXPECT_EQ(selector.trailPoint[i].y, 0) << i;
        EXPECT_EQ(selector.trailDirection[i], TrailNone) << i;
    }
    EXPECT_EQ(selector.blink.lower, 195);
    EXPECT_EQ(selector.blink.upper, 255);
    EXPECT_EQ(selector.blink.value, 255);
    EXPECT_EQ(selector.blink.initialValue, 255);
    EXPECT_EQ(selector.offset, 0);
    EXPECT_EQ(selector.step, 0);
    EXPECT_EQ(selector.direction, SlideNone);
}

TEST(SelectorInfoTest, ConstructionStartsOnTheFirstChoiceWithTheBlinkGoingUp) {
    const SelectorInfo selector;
    expectFreshSelector(selector);
    EXPECT_EQ(selector.blink.goingDown, 0);
}

TEST(SelectorInfoTest, ResetStartsOverButTheBlinkGoesOnTheWayItLastMoved) {
    for (uint8_t goingDown : {0, 1}) {
        SelectorInfo selector;
        selector.trailClock = 120;
        selector.trailPoint[3] = {40, 8};
        selector.trailDirection.fill(TrailLeft);
        selector.blink.value = 201;
        selector.blink.goingDown = goingDown;
        selector.offset = 40;
        selector.step = 4;
        selector.direction = SlideUp;
        selector.reset();
        expectFreshSelector(selector);
        EXPECT_EQ(selector.blink.goingDown, goingDown);
    }
}

}  // namespace
