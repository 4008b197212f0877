#include "game/play/BlockInfo.h"

#include <algorithm>
#include <cmath>

#include "game/play/ScoreInfo.h"
#include "game/shell/MainState.h"
#include "kit/Graphics.h"
#include "layout/SheetPictures.h"

namespace {

constexpr double pi = 3.141592653589793;
// Half the diagonal of two neighbouring cells: the radius of a quarter-turn arc.
constexpr double arcRadius = 73.53910512 * 0.5;

constexpr int32_t blinkLower = 155;
constexpr int32_t blinkUpper = 255;
constexpr int32_t blinkStep = 50;
constexpr int32_t blinkFrames = 120;

int32_t restingX(int32_t column) { return column * 50 + 11; }
int32_t restingY(int32_t row) { return row * 50 - 369; }

void drawFrame(int32_t x, int32_t y, int32_t frame, int32_t sheetY) {
    drawImagePart(x, y, frame * layout::blockFrameSize, sheetY, layout::blockFrameSize,
                  layout::blockFrameSize, mainState->blocksImage, 1, 0);
}

}  // namespace

BlockInfo::BlockInfo(EraseEffectList* eraseEffects, ScoreInfo* scoreInfo)
    : blinkCounter(std::make_unique<Counter>()),
      ringEffect(std::make_unique<BlockEffectInfo>()),
      eraseEffects(eraseEffects),
      scoreInfo(scoreInfo) {
    blinkCounter->setUp(blinkLower, blinkUpper, blinkUpper);
}

void BlockInfo::reset(int32_t newColumn, int32_t newRow, int32_t newColour) {
    moveAngle = 0;
    blinkTimer = blinkFrames;
    blinkCounter->setUp(blinkLower, blinkUpper, blinkUpper);
    fadeAlpha = 255;
    greyed = false;
    greyAmount = 0;
    frozen = false;
    move = MoveIdle;
    column = newColumn;
    row = newRow;
    fallY = 0;
    colour = newColour;
    fallSpeed = 1;
    visited = false;
    marked = false;
    erasing = false;
    fading = false;
}

void BlockInfo::drawBlended(int32_t x, int32_t y, int32_t frame, int32_t opacity) const {
    const int32_t g = greyAmount;
    if (g < 255) {
        setBlending(BlendAlpha, (255 - g) * opacity / 255);
        drawFrame(x, y, frame, colour * layout::blockFrameSize);
    }
    if (g > 0) {
        setBlending(BlendAlpha, g * opacity / 255);
        drawFrame(x, y, frame, colour * layout::blockFrameSize + layout::greyRowOffset);
    }
    setBlending(BlendNone, 0);
}

bool BlockInfo::draw(int32_t x, int32_t y, int32_t frame) {
    if (!erasing) {
        if (greyAmount > 0) {
            drawBlended(x, y, frame, 255);
        } else {
            // A plain block leaves the blend state as it is.
            drawFrame(x, y, frame, colour * layout::blockFrameSize);
        }
        return false;
    }
    drawBlended(x, y, frame, blinkCounter->value);
    if (greyed || frozen) return false;
    blinkCounter->step(blinkStep);
    blinkTimer -= 1;
    if (blinkTimer >= 0) return false;

    erasing = false;
    blinkTimer = blinkFrames;
    blinkCounter->value = blinkUpper;
    fading = true;
    eraseEffects->append(std::make_unique<BlockEraseEffect>(column, row - 8, colour));
    scoreInfo->totalErased += 1;
    if (scoreInfo->erasedPerColour[colour] < erasedPerColourLimit) {
        scoreInfo->erasedPerColour[colour] += 1;
    }
    fadeAlpha = 255;
    return true;
}

void BlockInfo::drawFading(int32_t x, int32_t y, int32_t frame) {
    drawBlended(x, y, frame, fadeAlpha);
    if (frozen) return;
    fadeAlpha -= 10;
    if (fadeAlpha < 0) {
        fading = false;
        colour = EmptyColour;
    }
}

bool BlockInfo::updateAndDraw(bool inGridPass) {
    bool blinkEnded = false;
    switch (move) {
        case MoveIdle:
            if (fading) {
                drawFading(restingX(column), restingY(row), 0);
            } else {
                blinkEnded = draw(restingX(column), restingY(row), 0);
            }
            break;
        case MoveLeftCcw:
        case MoveLeftCw:
            if (!inGridPass) blinkEnded = animateMoveLeft(move == MoveLeftCcw);
            break;
        case MoveUpCcw:
        case MoveUpCw:
            if (!inGridPass) blinkEnded = animateMoveUp(move == MoveUpCcw);
            break;
        case MoveRightCcw:
        case MoveRightCw:
            if (!inGridPass) blinkEnded = animateMoveRight(move == MoveRightCcw);
            break;
        case MoveDownCcw:
        case MoveDownCw:
            if (!inGridPass) blinkEnded = animateMoveDown(move == MoveDownCcw);
            break;
        case MoveFalling:
            // Drawn at full opacity even while fading; the fade goes on once it has landed.
            blinkEnded = draw(restingX(column), fallY - 369, 0);
            if (!greyed && !frozen) fallStep();
            break;
        default:
            break;
    }
    if (greyed) {
        greyAmount = std::min(greyAmount + 10, 255);
    }
    return blinkEnded;
}

ScreenPoint quarterTurnPosition(int32_t move, int32_t angle, int32_t column, int32_t row) {
    const double theta = (angle + 45) * pi / 180;
    const double s = arcRadius * std::sin(theta);
    const double c = arcRadius * std::cos(theta);
    double dx = 0;
    double dy = 0;
    // Each arc bulges away from the group's centre.
    switch (move) {
        case MoveLeftCcw:
            dx = s - 25;
            dy = 25 - c;
            break;
        case MoveLeftCw:
            dx = s - 25;
            dy = c - 25;
            break;
        case MoveUpCcw:
            dx = c - 25;
            dy = s - 25;
            break;
        case MoveUpCw:
            dx = 25 - c;
            dy = s - 25;
            break;
        case MoveRightCcw:
            dx = 25 - s;
            dy = c - 25;
            break;
        case MoveRightCw:
            dx = 25 - s;
            dy = 25 - c;
            break;
        case MoveDownCcw:
            dx = 25 - c;
            dy = 25 - s;
            break;
        default:
            dx = c - 25;
            dy = 25 - s;
            break;
    }
    const double x0 = column * 50 + 12;
    const double y0 = row * 50 - 368;
    return {static_cast<int32_t>(x0 + dx), static_cast<int32_t>(y0 + dy)};
}

bool BlockInfo::animateMove(bool counterClockwise) {
    const int32_t a = moveAngle;
    const ScreenPoint at = quarterTurnPosition(move, a, column, row);

    // Frames 1..8 show the block turned counter-clockwise in 10-degree steps.
    int32_t frame = (-a / 10) % 9;
    if (!counterClockwise) frame = frame > 0 ? 9 - frame : 0;

    bool blinkEnded = false;
    if (fading) {
        drawFading(at.x, at.y, frame);
    } else {
        blinkEnded = draw(at.x, at.y, frame);
    }
    if (frozen) return blinkEnded;
    if (a <= -90) {
        switch (move) {
            case MoveLeftCcw:
            case MoveLeftCw:
                column -= 1;
                break;
            case MoveUpCcw:
            case MoveUpCw:
                row -= 1;
                break;
            case MoveRightCcw:
            case MoveRightCw:
                column += 1;
                break;
            default:
                row += 1;
                break;
        }
        move = MoveIdle;
        moveAngle = 0;
    } else {
        moveAngle -= 10;
    }
    return blinkEnded;
}

// The four directions share one arc computation; `move` says which arc runs.
bool BlockInfo::animateMoveLeft(bool counterClockwise) { return animateMove(counterClockwise); }
bool BlockInfo::animateMoveUp(bool counterClockwise) { return animateMove(counterClockwise); }
bool BlockInfo::animateMoveRight(bool counterClockwise) { return animateMove(counterClockwise); }
bool BlockInfo::animateMoveDown(bool counterClockwise) { return animateMove(counterClockwise); }

void BlockInfo::startMove(bool counterClockwise, int32_t counterClockwiseMove,
                          int32_t clockwiseMove) {
    if (move == MoveFalling) {
        // A falling block stops where its grid cell is before it turns.
        row = (fallY + 50) / 50;
        fallSpeed = 1;
    }
    moveAngle = 0;
    move = counterClockwise ? counterClockwiseMove : clockwiseMove;
}

void BlockInfo::startMoveLeft(bool counterClockwise) {
    startMove(counterClockwise, MoveLeftCcw, MoveLeftCw);
}
void BlockInfo::startMoveUp(bool counterClockwise) {
    startMove(counterClockwise, MoveUpCcw, MoveUpCw);
}
void BlockInfo::startMoveRight(bool counterClockwise) {
    startMove(counterClockwise, MoveRightCcw, MoveRightCw);
}
void BlockInfo::startMoveDown(bool counterClockwise) {
    startMove(counterClockwise, MoveDownCcw, MoveDownCw);
}

void BlockInfo::fallStep() {
    if (move != MoveFalling || frozen) return;
    fallY += fallSpeed;
    fallSpeed += 3;
    if (fallY > row * 50) {
        fallY = row * 50;
        move = MoveIdle;
        fallSpeed = 1;
    }
}
