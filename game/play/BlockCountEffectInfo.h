#pragma once
// The number of blocks an erased group held, rising and fading over the field.

#include <cstdint>

class BlockCountEffectInfo {
public:
    BlockCountEffectInfo(int32_t x, int32_t y, int32_t count, int32_t alpha, int32_t colour)
        : x(x), y(y), count(count), alpha(alpha), colour(colour) {}
    virtual ~BlockCountEffectInfo() = default;
    // Draws and advances the pop-up; true once it has faded out.
    bool draw(bool paused);

    int32_t x;
    int32_t y;
    int32_t count;
    int32_t alpha;
    int32_t colour;  // 0..5: selects the digit row of its colour
};
