#include <gtest/gtest.h>

#include <vector>

#include "game/shell/Counter.h"

namespace {

struct SteppingCase {
    const char* name;
    int32_t lower, upper, start;
    uint8_t goingDown;  // as left by earlier use; set-up keeps it
    int32_t step;
    std::vector<int32_t> values;  // after each step
};

const SteppingCase steppingCases[] = {
    // The usual start at the upper bound: the first step stays there and turns.
    {"blink from the top", 155, 255, 255, 0, 50, {255, 205, 155, 205, 255, 205, 155}},
    // 20 steps a period.
    {"from the bottom", 150, 200, 150, 0, 5, {155, 160, 165, 170, 175, 180, 185, 190, 195, 200, 195,
                                              190, 185, 180, 175, 170, 165, 160, 155, 150, 155}},
    // A step that would pass a bound lands on it.
    {"uneven step", 0, 10, 0, 0, 4, {4, 8, 10, 6, 2, 0, 4}},
    // Re-armed while going down: it goes on down from its new start.
    {"re-armed going down", 155, 255, 255, 1, 50, {205, 155, 205, 255, 205}},
};

TEST(CounterTest, StepsBetweenItsBounds) {
    for (const SteppingCase& c : steppingCases) {
        SCOPED_TRACE(c.name);
        Counter counter;
        counter.goingDown = c.goingDown;
        counter.setUp(c.lower, c.upper, c.start);
        std::vector<int32_t> values;
        for (size_t i = 0; i < c.values.size(); ++i) {
            counter.step(c.step);
            values.push_back(counter.value);
        }
        EXPECT_EQ(values, c.values);
    }
}

TEST(CounterTest, ConstructionClearsAndSetUpKeepsTheDirection) {
    Counter counter;
    EXPECT_EQ(counter.goingDown, 0);
    EXPECT_EQ(counter.initialValue, 0);
    EXPECT_EQ(counter.upper, 0);
    EXPECT_EQ(counter.lower, 0);
    EXPECT_EQ(counter.value, 0);

    counter.setUp(10, 20, 20);
    counter.step(5);  // lands on the upper bound and turns
    ASSERT_EQ(counter.goingDown, 1);
    counter.setUp(100, 200, 150);
    EXPECT_EQ(counter.goingDown, 1);
    EXPECT_EQ(counter.lower, 100);
    EXPECT_EQ(counter.upper, 200);
    EXPECT_EQ(counter.value, 150);
    EXPECT_EQ(counter.initialValue, 150);
}

}  // namespace
