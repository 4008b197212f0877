#include "game/play/FieldCursor.h"

#include "game/shell/MainState.h"
#include "kit/Graphics.h"

namespace {

constexpr double pi = 3.141592653589793;
// A held key moves the cursor in its first frame and then every 12th frame.
constexpr int32_t repeatFrames = 12;
constexpr int32_t lastCursorCell = 6;

}  // namespace

bool FieldCursor::moveWithRepeat(int32_t& repeat, int32_t& coordinate, int32_t delta) {
    if (spin != SpinNone) return false;
    moved = true;
    if (repeat >= 1 && repeat < repeatFrames) {
        repeat += 1;
        return false;
    }
    if (delta < 0) {
        coordinate = coordinate <= 0 ? lastCursorCell : coordinate - 1;
    } else {
        coordinate = coordinate >= lastCursorCell ? 0 : coordinate + 1;
    }
    repeat = 1;
    return true;
}

bool FieldCursor::moveLeft() { return moveWithRepeat(repeatLeft, x, -1); }
bool FieldCursor::moveRight() { return moveWithRepeat(repeatRight, x, 1); }
bool FieldCursor::moveUp() { return moveWithRepeat(repeatUp, y, -1); }
bool FieldCursor::moveDown() { return moveWithRepeat(repeatDown, y, 1); }

void FieldCursor::endInputFrame() {
    if (!moved) {
        repeatLeft = 0;
        repeatRight = 0;
        repeatUp = 0;
        repeatDown = 0;
    }
    moved = false;
}

void FieldCursor::draw(bool paused) {
    if (spin == SpinNone) {
        drawImage(x * 50 + 20, y * 50 + 40, mainState->cursorImage, 1);
        return;
    }
    if (spin != SpinCcw && spin != SpinCw) return;
    drawImageRotated(x * 50 + 72, y * 50 + 92, 1.0, spinAngle * pi / 180, mainState->cursorImage, 1,
                     0);
    if (paused) return;
    spinAngle += spin == SpinCcw ? -10 : 10;
    if (spinAngle % 90 == 0) {
        spin = SpinNone;
        spinAngle = 0;
    }
}
