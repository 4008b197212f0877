#pragma once
// The direction of a running selection move of a selector, menu or list.

#include <cstdint>

enum SlideDirection : int32_t {
    SlideNone = 0,  // nothing moving; a new move is accepted
    SlideUp = 1,    // the offset decreases by the table step
    SlideDown = 2,  // it increases
};
