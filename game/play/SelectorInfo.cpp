#include "game/play/SelectorInfo.h"

void SelectorInfo::reset() {
    trailClock = 0;
    trailPoint.fill(TrailPoint{});
    trailDirection.fill(TrailNone);
    // The blink keeps the direction it last moved in.
    blink.setUp(195, 255, 255);
    offset = 0;
    step = 0;
    direction = SlideNone;
}
