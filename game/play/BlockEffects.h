#pragma once
// The square rings of an erase: turning rings that shrink over a blinking
// block, and growing outlines where a block vanished.

#include <array>
#include <cstdint>

#include "kit/Graphics.h"
#include "layout/SheetPictures.h"

// The block colours 0..5 as drawn by the effects: those the blocks are painted in.
inline constexpr std::array<RgbColour, 6> blockColours = layout::blockColours;

class BlockEffectInfoBase {
public:
    virtual ~BlockEffectInfoBase() = default;
    // Alphas 255, frame count 0.
    virtual void reset();

    std::array<int32_t, 3> ringSize{};
    std::array<int32_t, 3> ringAlpha{};
    int32_t frameCount = 0;
};

// The rotating rings drawn on a block while it blinks; every block owns one.
class BlockEffectInfo : public BlockEffectInfoBase {
public:
    BlockEffectInfo();
    // Sizes 20, alphas 255, frame count and angle 0.
    void reset() override;
    // Draws the rings on cell (column, visible row) and advances them unless paused.
    void draw(int32_t column, int32_t row, RgbColour colour, bool paused);

    int32_t angle = 0;
};

// Three outlines growing and fading where a block vanished.
class BlockEraseEffect : public BlockEffectInfoBase {
public:
    BlockEraseEffect(int32_t column, int32_t row, int32_t colourIndex);
    void reset() override;
    // Draws and advances the outlines; true once they are all over.
    bool draw(bool paused);

    int32_t column = 0;
    int32_t row = 0;  // visible row 0..7
    RgbColour colour = 0;
};
