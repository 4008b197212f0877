#pragma once
// A value pulsing between two bounds; its users step it once per frame of their animation.

#include <cstdint>

class Counter {
public:
    Counter() = default;
    virtual ~Counter() = default;

    // Moves the value towards the current bound; on reaching or passing it the
    // value lands on the bound and the direction turns.
    void step(int32_t stepSize);
    // Writes the bounds and the starting value; the direction is kept, so a
    // re-armed counter goes on the way it last moved.
    void setUp(int32_t lowerBound, int32_t upperBound, int32_t start);

    uint8_t goingDown = 0;  // 0: towards upper, 1: towards lower
    int32_t initialValue = 0;
    int32_t upper = 0;
    int32_t lower = 0;
    int32_t value = 0;
};
