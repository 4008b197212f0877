#include "game/shell/Counter.h"

void Counter::step(int32_t stepSize) {
    if (goingDown == 0) {
        value += stepSize;
        if (value >= upper) {
            value = upper;
            goingDown = 1;
        }
    } else {
        value -= stepSize;
        if (value <= lower) {
            value = lower;
            goingDown = 0;
        }
    }
}

void Counter::setUp(int32_t lowerBound, int32_t upperBound, int32_t start) {
    lower = lowerBound;
    upper = upperBound;
    value = start;
    initialValue = start;
}
