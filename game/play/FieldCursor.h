#pragma once
// The 2x2 cursor over the visible field: one cell per key press with a fixed
// key repeat, wrapping at the edges, spinning its picture after a turn.

#include <cstdint>

enum CursorSpin : int32_t {
    SpinNone = 0,
    SpinCcw = 1,  // spinAngle falls by 10 per frame
    SpinCw = 2,   // spinAngle rises by 10 per frame
};

class CursorBase {
public:
    virtual ~CursorBase() = default;
    virtual void updateFrame() {}
};

class FieldCursor : public CursorBase {
public:
    // The key of that direction is down in this input frame; true when the cursor moved.
    bool moveLeft();
    bool moveRight();
    bool moveUp();
    bool moveDown();
    // After the move and turn tests of an input frame: the repeat counters start
    // afresh when no move key was handled.
    void endInputFrame();
    // Draws the cursor and advances its spin unless paused.
    void draw(bool paused);

    int32_t x = 0;
    int32_t y = 0;
    int32_t spin = SpinNone;
    int32_t repeatLeft = 0;
    int32_t repeatRight = 0;
    int32_t repeatUp = 0;
    int32_t repeatDown = 0;
    int32_t spinAngle = 0;
    bool moved = false;

private:
    bool moveWithRepeat(int32_t& repeat, int32_t& coordinate, int32_t delta);
};
