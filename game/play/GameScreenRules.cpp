#include <algorithm>

#include "game/play/GameScreen.h"
#include "game/shell/MainState.h"
#include "game/shell/SoundController.h"
#include "random/Random.h"

namespace {

constexpr int32_t colourCount = 6;

bool isQuarterTurn(int32_t move) { return move != MoveIdle && move != MoveFalling; }

}  // namespace

void GameScreen::fillNewField() {
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstSpawnRow; row <= lastSpawnRow; ++row) {
            cellAt(column, row)->reset(column - 1, row - 1, drawRandomInRange(5));
        }
        for (int row = firstVisibleRow; row <= lastVisibleRow; ++row) {
            cellAt(column, row)->reset(column - 1, row - 1, EmptyColour);
        }
    }

    // Re-colour until the spawn rows hold no group of five; only the first cell
    // reached of each group changes in a pass, since visited marks stay until its end.
    bool changed = true;
    while (changed) {
        changed = false;
        for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
            for (int row = firstSpawnRow; row <= lastSpawnRow; ++row) {
                BlockInfo* cell = cellAt(column, row);
                if (countGroup(column, row, cell->colour, 0) < 5) continue;
                std::array<bool, colourCount> taken{};
                for (const BlockInfo* near :
                     {cell, cellAt(column, row - 1), cellAt(column - 1, row),
                      cellAt(column + 1, row), cellAt(column, row + 1)}) {
                    if (near->colour >= 0 && near->colour < colourCount) taken[near->colour] = true;
                }
                int32_t free = 0;
                while (taken[free]) ++free;
                cell->colour = free;
                changed = true;
            }
        }
        for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
            for (int row = firstSpawnRow; row <= lastVisibleRow; ++row) {
                cellAt(column, row)->visited = false;
            }
        }
    }
}

int32_t GameScreen::countGroup(int32_t column, int32_t row, int32_t colour, int32_t lowerBound) {
    BlockInfo* cell = cellAt(column, row);
    // Touching a block that already erases counts as a whole group.
    if (cell->erasing || cell->fading) return 5;
    cell->visited = true;
    int32_t size = 1;
    const int32_t neighbours[4][2] = {
        {column - 1, row}, {column, row - 1}, {column + 1, row}, {column, row + 1}};
    for (const auto& [c, r] : neighbours) {
        if (c < firstPlayColumn || c > lastPlayColumn || r < lowerBound + 1 || r > lowerBound + 8) {
            continue;
        }
        const BlockInfo* near = cellAt(c, r);
        if (near->colour == colour && !near->visited) size += countGroup(c, r, colour, lowerBound);
    }
    return size;
}

void GameScreen::markGroup(int32_t column, int32_t row, int32_t colour, uint8_t& newBlockMet,
                           Rect& box, int32_t& count) {
    BlockInfo* cell = cellAt(column, row);
    const bool startsErasing = !cell->erasing && !cell->fading && cell->colour != EmptyColour;
    if (startsErasing) newBlockMet = 1;
    cell->marked = true;
    if (startsErasing) {
        cell->ringEffect->reset();
        cell->erasing = true;
        count += 1;
        scoreInfo->addCombo();
    }

    struct Neighbour {
        int32_t column;
        int32_t row;
    };
    const Neighbour neighbours[4] = {
        {column - 1, row}, {column, row - 1}, {column + 1, row}, {column, row + 1}};
    for (int i = 0; i < 4; ++i) {
        const auto [c, r] = neighbours[i];
        if (c < firstPlayColumn || c > lastPlayColumn || r < firstVisibleRow ||
            r > lastVisibleRow) {
            continue;
        }
        const BlockInfo* near = cellAt(c, r);
        if (near->colour != colour || near->marked) continue;
        // The box covers only the blocks that start to erase in this walk.
        if (!near->erasing && !near->fading) {
            switch (i) {
                case 0:
                    box.left = std::min(box.left, c);
                    break;
                case 1:
                    box.top = std::min(box.top, r);
                    break;
                case 2:
                    box.right = std::max(box.right, c);
                    break;
                default:
                    box.bottom = std::max(box.bottom, r);
                    break;
            }
        }
        markGroup(c, r, colour, newBlockMet, box, count);
    }
}

void GameScreen::placeCountPopup(Rect& box, int32_t colour) {
    auto candidate = [&](int32_t c, int32_t r) {
        const BlockInfo* cell = cellAt(c, r);
        return cell->colour == colour && (cell->erasing || cell->fading) && cell->blinkTimer == 120;
    };
    const int32_t cx = (box.left + box.right) / 2;
    const int32_t cy = (box.top + box.bottom) / 2;

    bool found = candidate(cx, cy);
    int32_t resultColumn = cx;
    int32_t resultRow = cy;
    for (int32_t ring = 1; ring <= 8 && !found; ++ring) {
        const int32_t left = std::max(cx - ring, firstPlayColumn);
        const int32_t right = std::min(cx + ring, lastPlayColumn);
        const int32_t top = std::max(cy - ring, firstSpawnRow);
        const int32_t bottom = std::min(cy + ring, lastVisibleRow);
        // At column c: its top and bottom cells, then the side cells of row c + 8
        // while that row lies within the ring.
        auto testColumn = [&](int32_t c, int32_t& outColumn, int32_t& outRow) {
            const int32_t sideRow = c + 8;
            const bool sideInRing = sideRow >= top && sideRow <= bottom;
            const int32_t tests[4][2] = {{c, top}, {c, bottom}, {left, sideRow}, {right, sideRow}};
            for (int i = 0; i < 4; ++i) {
                if (i >= 2 && !sideInRing) break;
                if (candidate(tests[i][0], tests[i][1])) {
                    outColumn = tests[i][0];
                    outRow = tests[i][1];
                    return true;
                }
            }
            return false;
        };
        bool heldBack = false;
        int32_t heldColumn = 0;
        int32_t heldRow = 0;
        for (int32_t c = cx; c <= right && !heldBack; ++c) {
            heldBack = testColumn(c, heldColumn, heldRow);
        }
        for (int32_t c = cx - 1; c >= left && !found; --c) {
            found = testColumn(c, resultColumn, resultRow);
        }
        if (!found && heldBack) {
            found = true;
            resultColumn = heldColumn;
            resultRow = heldRow;
        }
    }
    if (!found) {
        resultColumn = box.left;
        resultRow = box.top;
    }
    while (resultRow - 1 >= firstVisibleRow && resultRow - 1 <= lastVisibleRow &&
           candidate(resultColumn, resultRow - 1)) {
        resultRow -= 1;
    }
    box.left = resultColumn;
    box.top = resultRow;
}

void GameScreen::detectErasures() {
    std::array<int32_t, colourCount> tallies{};
    std::array<uint8_t, colourCount> colourFound{};
    bool anyFound = false;
    uint8_t newBlockMet = 0;
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row) {
            cellAt(column, row)->visited = false;
            cellAt(column, row)->marked = false;
        }
    }

    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstVisibleRow; row <= lastVisibleRow; ++row) {
            const BlockInfo* cell = cellAt(column, row);
            if (cell->visited || cell->erasing || cell->fading || cell->colour == EmptyColour) {
                continue;
            }
            const int32_t colour = cell->colour;
            if (countGroup(column, row, colour, 8) < 5) continue;
            colourFound[colour] = 1;
            anyFound = true;
            Rect box;
            box.left = box.right = column;
            box.top = box.bottom = row;
            int32_t count = 0;
            markGroup(column, row, colour, newBlockMet, box, count);
            tallies[colour] += count;
            placeCountPopup(box, colour);
            countEffects->append(std::make_unique<BlockCountEffectInfo>(
                box.left * 50 - 25, (box.top - 8) * 50, count, 255, colour));
        }
    }

    if (anyFound) mainState->soundController->playEffect(SeGroupErased);
    if (newBlockMet && scoreInfo->chainActive) {
        if (!scoreInfo->timeFrozen) scoreInfo->freezeFlash = 1;
        scoreInfo->timeFrozen = 1;
    }
    int32_t numColours = 0;
    int32_t total = 0;
    for (int32_t k = 0; k < colourCount; ++k) {
        if (colourFound[k]) {
            numColours += 1;
            total += tallies[k];
        }
    }
    addScore(total, tallies, numColours);
}

bool GameScreen::applyRules() {
    if (state == StateGameOver || state == StatePaused || state == StateResult) return false;
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row) {
            if (isQuarterTurn(cellAt(column, row)->move)) {
                applyGravity();
                return false;
            }
        }
    }
    if (state == StateRestarting || state == StateNewGame) {
        applyGravity();
        return false;
    }
    if (state != StatePlaying) detectErasures();
    state = applyGravity();

    const uint8_t wasBusy = scoreInfo->fieldBusy;
    uint8_t busy = 0;
    for (int column = firstPlayColumn; column <= lastPlayColumn && !busy; ++column) {
        for (int row = lastSpawnRow; row <= lastVisibleRow; ++row) {
            const BlockInfo* cell = cellAt(column, row);
            if (cell->erasing || cell->fading || cell->move == MoveFalling) {
                busy = 1;
                break;
            }
        }
    }
    scoreInfo->fieldBusy = busy;
    if (!wasBusy && busy) {
        scoreInfo->chainActive = 1;
        scoreInfo->comboFading = 0;
        scoreInfo->comboAlpha = 255;
    }
    if (!busy && (scoreInfo->timeFrozen || scoreInfo->chainActive)) {
        scoreInfo->chainActive = 0;
        scoreInfo->timeFrozen = 0;
        scoreInfo->freezeFlash = 0;
        scoreInfo->freezeFlashFrame = 0;
        scoreInfo->comboFading = 1;
    }
    levelUpCheck();
    return true;
}

int32_t GameScreen::applyGravity() {
    bool nothingFalls = true;
    bool spawnEmpty = false;
    const RotatingBlockInfo& group = *rotatingBlocks;
    const bool holdGroup =
        (state == StateRotating || rotateKeyHeld) && group.gridColumn > 0 && group.gridRow > 0;

    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        const bool spared =
            holdGroup && (column == group.gridColumn || column == group.gridColumn + 1);
        for (int r = lastVisibleRow; r >= firstSpawnRow; --r) {
            const BlockInfo* cell = cellAt(column, r);
            if (cell->colour == EmptyColour) {
                if (dropBlocksAbove(column, r, spared)) nothingFalls = false;
                if (r <= lastSpawnRow) spawnEmpty = true;
            } else if (cell->move == MoveFalling) {
                nothingFalls = false;
                stepFallingBlock(column, r);
            }
        }
    }

    if (nothingFalls && spawnEmpty) refillSpawnRows();
    return StatePlaying;
}

bool GameScreen::dropBlocksAbove(int column, int emptyRow, bool spared) {
    const RotatingBlockInfo& group = *rotatingBlocks;
    bool blockMet = false;
    // The empty cell's own row field: while a turn runs it can name another row.
    int32_t target = cellAt(column, emptyRow)->row;
    for (int k = emptyRow - 1; k >= firstSpawnRow; --k) {
        BlockInfo* above = cellAt(column, k);
        if (above->colour == EmptyColour) continue;
        if (spared && (k == group.gridRow || k == group.gridRow + 1)) break;
        if (above->move != MoveFalling) {
            above->fallY = above->row * 50;
            above->row = target;
            above->move = MoveFalling;
            target -= 1;
        }
        blockMet = true;
    }
    return blockMet;
}

void GameScreen::stepFallingBlock(int column, int r) {
    BlockInfo* cell = cellAt(column, r);
    const int32_t below = (cell->fallY + 50) / 50 + 1;
    if (below <= r) return;
    // The bottom border is the floor: nothing falls into it.
    BlockInfo*& next = cells[gridIndex(column, std::min(below, gridRows - 1))];
    if (below <= lastVisibleRow && next->colour == EmptyColour) {
        std::swap(cells[gridIndex(column, r)], next);
        cellAt(column, r)->row = r - 1;
    } else {
        cell->row = r - 1;
        cell->move = MoveIdle;
        cell->fallSpeed = 1;
    }
}

void GameScreen::refillSpawnRows() {
    bool filled = false;
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstSpawnRow; row <= lastSpawnRow; ++row) {
            BlockInfo* cell = cellAt(column, row);
            if (cell->colour == EmptyColour) {
                cell->colour = drawRandomInRange(5);
                filled = true;
            }
        }
    }
    if (state == StateNewGame) state = StatePlaying;
    if (filled) detectErasures();
}
