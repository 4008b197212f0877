#include <gtest/gtest.h>

#include "kit/internal/GraphicsState.h"

namespace {

TEST(GraphicsPresentTest, TimerPacesWhereThePresentsDoNotKeepSixtyFrames) {
    struct Case {
        int refreshRate;        // 0: unknown
        double medianInterval;  // ms between presents while measured
        bool byTimer;
    };
    const Case cases[] = {
        {60, 16.7, false}, {59, 16.7, false}, {0, 16.7, false},  // presents wait for 60 Hz
        {60, 0.3, true},   {0, 0.3, true},                       // presents do not wait
        {0, 8.3, true},    {120, 16.7, true}, {144, 6.9, true},  // faster displays
        {75, 13.3, true},  {50, 20.0, true},  {30, 33.3, true},  // other rates
    };
    for (const Case& c : cases)
        EXPECT_EQ(pacesByTimer(c.refreshRate, c.medianInterval), c.byTimer)
            << c.refreshRate << " Hz, " << c.medianInterval << " ms";
}

}  // namespace
