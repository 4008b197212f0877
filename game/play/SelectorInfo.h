#pragma once
// The two-choice selector of the pause and the result panel: retry or back to the title.

#include <array>
#include <cstdint>

#include "game/shell/Counter.h"
#include "game/shell/SlideDirection.h"

enum TrailDirection : int32_t {
    TrailLeft = 0,
    TrailUp = 1,
    TrailRight = 2,
    TrailDown = 3,
    TrailNone = 4,  // not drawn
};

// Per-frame movement of the highlight as it slides from one choice to the other.
inline constexpr std::array<int32_t, 10> choiceSlideTable = {5, 6, 7, 6, 5, 4, 3, 2, 1, 1};

struct TrailPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class SelectorInfo {
public:
    SelectorInfo() { reset(); }
    virtual ~SelectorInfo() = default;
    // The trail, the blink's bounds and value, the choice and the slide start
    // over; the blink's direction is kept.
    void reset();

    int32_t trailClock = 0;
    std::array<TrailPoint, 10> trailPoint{};
    std::array<int32_t, 10> trailDirection{};
    Counter blink;
    int32_t offset = 0;  // 0: retry, 40: back to the title
    int32_t step = 0;
    int32_t direction = SlideNone;
};
