#pragma once
// One cell of the field: a block, or the empty place where none is. Once per
// frame it draws itself and advances its own animations: the quarter-turn arc,
// the accelerating fall, the erase blink, the fade, the greying and the freeze.

#include <cstdint>
#include <memory>

#include "game/play/BlockEffects.h"
#include "game/play/EffectListBase.h"
#include "game/shell/Counter.h"

class ScoreInfo;

// No block: empty play cells and every border cell.
inline constexpr int32_t EmptyColour = 20;

enum BlockMove : int32_t {
    MoveIdle = 0,
    MoveLeftCcw = 1,
    MoveUpCcw = 2,
    MoveRightCcw = 3,
    MoveDownCcw = 4,
    MoveLeftCw = 5,
    MoveUpCw = 6,
    MoveRightCw = 7,
    MoveDownCw = 8,
    MoveFalling = 10,
};

// The grid: 10 columns by 18 rows, index column * 18 + row; columns 1..8 and
// rows 1..16 are play cells, rows 1..8 hidden spawn rows, 9..16 the visible field.
inline constexpr int gridColumns = 10;
inline constexpr int gridRows = 18;
inline constexpr int gridCellCount = gridColumns * gridRows;
constexpr int gridIndex(int column, int row) { return column * gridRows + row; }
inline constexpr int firstPlayColumn = 1;
inline constexpr int lastPlayColumn = 8;
inline constexpr int firstSpawnRow = 1;
inline constexpr int lastSpawnRow = 8;
inline constexpr int firstVisibleRow = 9;
inline constexpr int lastVisibleRow = 16;

// Where a block in a quarter-turn move is drawn: the top-left corner of its
// frame at angle (0, -10, ..., -90) of `move`, leaving the cell (column, row).
struct ScreenPoint {
    int32_t x;
    int32_t y;
};
ScreenPoint quarterTurnPosition(int32_t move, int32_t angle, int32_t column, int32_t row);

class BlockInfo {
public:
    using EraseEffectList = EffectListBase<BlockEraseEffect>;

    BlockInfo(EraseEffectList* eraseEffects, ScoreInfo* scoreInfo);
    virtual ~BlockInfo() = default;

    // Back to the constructed state at this place and colour; the blink goes on
    // in the direction it last moved and the ring effect is left as it is.
    void reset(int32_t newColumn, int32_t newRow, int32_t newColour);

    // Draws frame `frame` at (x, y), coloured or grey, blinking while erasing,
    // and advances the blink; true in the frame in which the blink ended.
    bool draw(int32_t x, int32_t y, int32_t frame);
    // Draws with the fade's opacity and advances the fade.
    void drawFading(int32_t x, int32_t y, int32_t frame);
    // The per-frame update; quarter-turn moves run only outside the grid pass.
    bool updateAndDraw(bool inGridPass);

    bool animateMoveLeft(bool counterClockwise);
    bool animateMoveUp(bool counterClockwise);
    bool animateMoveRight(bool counterClockwise);
    bool animateMoveDown(bool counterClockwise);

    void startMoveLeft(bool counterClockwise);
    void startMoveUp(bool counterClockwise);
    void startMoveRight(bool counterClockwise);
    void startMoveDown(bool counterClockwise);

    // One step of a fall.
    void fallStep();

    int32_t moveAngle = 0;
    int32_t blinkTimer = 120;
    std::unique_ptr<Counter> blinkCounter;
    std::unique_ptr<BlockEffectInfo> ringEffect;
    int32_t fadeAlpha = 255;
    EraseEffectList* eraseEffects;
    ScoreInfo* scoreInfo;
    bool greyed = false;
    int32_t greyAmount = 0;
    bool frozen = false;
    int32_t move = MoveIdle;
    int32_t column = 0;  // grid column - 1
    int32_t row = 0;     // grid row - 1; while falling, the target row
    int32_t fallY = 0;
    int32_t colour = EmptyColour;
    int32_t fallSpeed = 1;
    bool visited = false;
    bool marked = false;
    bool erasing = false;
    bool fading = false;

private:
    // One frame of the quarter-turn move that is running.
    bool animateMove(bool counterClockwise);
    void startMove(bool counterClockwise, int32_t counterClockwiseMove, int32_t clockwiseMove);
    // Draws the coloured and grey frames with opacity scaled by `opacity`.
    void drawBlended(int32_t x, int32_t y, int32_t frame, int32_t opacity) const;
};
