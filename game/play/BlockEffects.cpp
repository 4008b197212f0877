#include "game/play/BlockEffects.h"

#include <cmath>

namespace {

// Every cell is a 50x50 box; the visible field's top-left cell starts at (20, 40).
constexpr int cellSize = 50;
constexpr int fieldLeft = 20;
constexpr int fieldTop = 40;

// Ring k of an effect starts once its frame count reaches k times this.
constexpr int32_t ringFramesApart = 8;
constexpr int32_t outlineFramesApart = 12;

constexpr double squareRootOfTwo = 1.41421356;
constexpr double pi = 3.141592653589793;

double radiansOf(int32_t degrees) { return degrees * pi / 180; }

}  // namespace

void BlockEffectInfoBase::reset() {
    ringAlpha = {255, 255, 255};
    frameCount = 0;
}

BlockEffectInfo::BlockEffectInfo() { BlockEffectInfo::reset(); }

void BlockEffectInfo::reset() {
    BlockEffectInfoBase::reset();
    ringSize = {20, 20, 20};
    angle = 0;
}

void BlockEffectInfo::draw(int32_t column, int32_t row, RgbColour colour, bool paused) {
    const int32_t centreX = cellSize * column + fieldLeft + cellSize / 2;
    const int32_t centreY = cellSize * row + fieldTop + cellSize / 2;
    for (int32_t k = 0; k < 3; ++k) {
        if (frameCount < ringFramesApart * k) break;
        if (ringAlpha[k] <= 0) continue;
        const double halfDiagonal = (ringSize[k] + 25) * squareRootOfTwo;
        // Each ring lags 20 degrees behind the one before it, and uses the angle
        // that the rings before it have already turned in this frame.
        const int32_t theta = angle - 20 * k;
        const int32_t cornerAngles[4] = {theta - 45, theta + 45, theta + 135, theta - 135};
        int cornerX[4];
        int cornerY[4];
        for (int j = 0; j < 4; ++j) {
            cornerX[j] =
                static_cast<int>(centreX + halfDiagonal * std::cos(radiansOf(cornerAngles[j])));
            cornerY[j] =
                static_cast<int>(centreY + halfDiagonal * std::sin(radiansOf(cornerAngles[j])));
        }
        setBlending(BlendAlpha, ringAlpha[k]);
        for (int j = 0; j < 4; ++j) {
            drawLineSegment(cornerX[j], cornerY[j], cornerX[(j + 1) % 4], cornerY[(j + 1) % 4],
                            colour, 1);
        }
        setBlending(BlendNone, 0);
        if (!paused) {
            angle = (angle - 3) % 90;
            ringSize[k] -= 2;
            ringAlpha[k] -= 15;
        }
    }
    if (!paused) ++frameCount;
}

BlockEraseEffect::BlockEraseEffect(int32_t column, int32_t row, int32_t colourIndex)
    : column(column), row(row), colour(blockColours[colourIndex]) {
    BlockEraseEffect::reset();
}

void BlockEraseEffect::reset() {
    BlockEffectInfoBase::reset();
    ringSize = {0, 0, 0};
}

bool BlockEraseEffect::draw(bool paused) {
    const int left = fieldLeft + cellSize * column;
    const int top = fieldTop + cellSize * row;
    bool finished = true;
    for (int32_t k = 0; k < 3; ++k) {
        if (frameCount < outlineFramesApart * k) break;
        if (ringAlpha[k] <= 0) continue;
        const int s = ringSize[k];
        setBlending(BlendAlpha, ringAlpha[k]);
        drawRectangle(left - s, top - s, left + cellSize + s, top + cellSize + s, colour, 0);
        setBlending(BlendNone, 0);
        // A paused effect shows only its oldest visible outline.
        if (paused) return false;
        ringSize[k] += 1;
        ringAlpha[k] -= 10;
        finished = false;
    }
    if (paused) return false;
    ++frameCount;
    return finished;
}
