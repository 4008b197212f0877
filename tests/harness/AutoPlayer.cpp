#include "AutoPlayer.h"

#include <array>
#include <cstdlib>

#include "TitleKeys.h"
#include "game/play/GameScreen.h"
#include "game/play/GroupTurn.h"
#include "game/shell/MainState.h"
#include "kit/Input.h"
#include "title/TitleScreen.h"

namespace {

constexpr int fieldSize = 8;
constexpr int groupMinimum = 5;
using Field = std::array<std::array<int32_t, fieldSize>, fieldSize>;  // [column][row]

// The visible field's colours; false while any visible block is on the move,
// blinking or fading, or a cell is empty: the player waits for a quiet field.
bool readQuietField(const GameScreen& game, Field& field) {
    if (game.scoreInfo == nullptr || game.scoreInfo->fieldBusy) return false;
    for (int c = 0; c < fieldSize; ++c) {
        for (int r = 0; r < fieldSize; ++r) {
            const BlockInfo* cell = game.cells[gridIndex(c + firstPlayColumn, r + firstVisibleRow)];
            if (cell == nullptr || cell->colour == EmptyColour || cell->move != MoveIdle ||
                cell->erasing || cell->fading)
                return false;
            field[c][r] = cell->colour;
        }
    }
    return true;
}

int groupSize(const Field& field, int column, int row, std::array<std::array<bool, 8>, 8>& seen) {
    int colour = field[column][row];
    int size = 0;
    std::array<std::array<int, 2>, fieldSize * fieldSize> stack{};
    int top = 0;
    stack[top++] = {column, row};
    seen[column][row] = true;
    while (top > 0) {
        auto [c, r] = stack[--top];
        ++size;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            int nc = c + step[0], nr = r + step[1];
            if (nc < 0 || nr < 0 || nc >= fieldSize || nr >= fieldSize) continue;
            if (seen[nc][nr] || field[nc][nr] != colour) continue;
            seen[nc][nr] = true;
            stack[top++] = {nc, nr};
        }
    }
    return size;
}

// After turning the group at (x, y): the blocks in groups of five or more that
// touch the group, and the largest group that touches it.
void rateTurn(Field field, int x, int y, bool clockwise, int& erased, int& largest) {
    turnGroupCells(field[x][y], field[x + 1][y], field[x + 1][y + 1], field[x][y + 1], clockwise);
    std::array<std::array<bool, 8>, 8> seen{};
    erased = 0;
    largest = 0;
    const int cells[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    for (const auto& cell : cells) {
        if (seen[cell[0]][cell[1]]) continue;
        int size = groupSize(field, cell[0], cell[1], seen);
        if (size >= groupMinimum) erased += size;
        if (size > largest) largest = size;
    }
}

}  // namespace

uint32_t AutoPlayer::nextRandom() {
    random_ = random_ * 1103515245u + 12345u;
    return random_ >> 16;
}

bool AutoPlayer::planTurn(Turn& turn) {
    Field field{};
    if (!readQuietField(*mainState->gameScreen, field)) return false;
    int bestErased = 0;
    int bestLargest = 0;
    for (int y = 0; y < fieldSize - 1; ++y) {
        for (int x = 0; x < fieldSize - 1; ++x) {
            for (bool clockwise : {true, false}) {
                int erased = 0, largest = 0;
                rateTurn(field, x, y, clockwise, erased, largest);
                if (erased > bestErased || (erased == bestErased && largest > bestLargest)) {
                    bestErased = erased;
                    bestLargest = largest;
                    turn = Turn{x, y, clockwise};
                }
            }
        }
    }
    // With no group to make, now and then a turn of a fixed sequence stirs the field.
    if (bestErased == 0 && nextRandom() % 2 == 0) {
        turn = Turn{static_cast<int32_t>(nextRandom() % 7), static_cast<int32_t>(nextRandom() % 7),
                    nextRandom() % 2 == 0};
    }
    return true;
}

void AutoPlayer::chooseTitleKeys(KeyboardState& keys) {
    const TitleScreen* title = mainState->titleScreen;
    if (title == nullptr || gamesLeft_ <= 0) return;
    tapMenuItem(*title, ItemStart, pressedLastFrame_, keys);
}

void AutoPlayer::choosePlayingKeys(KeyboardState& keys) {
    GameScreen& game = *mainState->gameScreen;
    // Keys are tapped: a frame down, a frame up, so every press moves once.
    if (pressedLastFrame_ || game.cursor == nullptr) return;
    if (game.cursor->spin != SpinNone) return;
    if (!havePlan_) {
        if (!planTurn(plan_)) return;
        havePlan_ = true;
    }
    const FieldCursor& cursor = *game.cursor;
    if (cursor.x != plan_.x) {
        keys[cursor.x < plan_.x ? KeyRight : KeyLeft] = 1;
    } else if (cursor.y != plan_.y) {
        keys[cursor.y < plan_.y ? KeyDown : KeyUp] = 1;
    } else {
        keys[plan_.clockwise ? KeyS : KeyZ] = 1;
        havePlan_ = false;
    }
}

void AutoPlayer::chooseResultKeys(const GameScreen& game, KeyboardState& keys) {
    const ResultInfo& result = game.resultInfo;
    const SelectorInfo& selector = game.selectorInfo;
    bool atRest = result.phase == ResultShown && result.liftStep == 10;
    if (gamesLeft_ <= 0) {
        // After the last game: lift the panel, move to the title and confirm it.
        if (!atRest || pressedLastFrame_ || selector.direction != SlideNone) return;
        if (!result.lifted) {
            keys[KeyS] = 1;
        } else {
            keys[selector.offset == 0 ? KeyDown : KeyS] = 1;
        }
        return;
    }
    if (selector.offset == 0 && selector.direction == SlideNone) {
        // Held S lifts the panel and confirms the retry once it rests.
        keys[KeyS] = 1;
    } else if (atRest && !pressedLastFrame_ && selector.direction == SlideNone) {
        // The selector is on the title: lift the panel first, then move up to the retry.
        keys[result.lifted ? KeyUp : KeyS] = 1;
    }
}

void AutoPlayer::observe() {
    const GameScreen* game = mainState->gameScreen;
    int32_t state = mainState->currentScreen == game ? game->state : -1;
    if (lastState_ == StateGameOver && state == StateResult) --gamesLeft_;
    lastState_ = state;
}

bool AutoPlayer::finished() const {
    const TitleScreen* title = mainState->titleScreen;
    return gamesLeft_ <= 0 && title != nullptr && mainState->currentScreen == title &&
           title->state == TitleMenu && title->menuInfo.phase == MenuActive;
}

void AutoPlayer::chooseKeys(KeyboardState& keys) {
    if (finished()) return;
    KeyboardState chosen{};
    GameScreen* game = mainState->gameScreen;
    if (mainState->currentScreen != game) {
        chooseTitleKeys(chosen);
    } else {
        int32_t state = game->state;
        if (state != StatePlaying) havePlan_ = false;
        switch (state) {
            case StatePlaying:
                if (idleFromLevel_ <= 0 || game->scoreInfo == nullptr ||
                    game->scoreInfo->level < idleFromLevel_)
                    choosePlayingKeys(chosen);
                break;
            case StateGameOver:
                // Held once the confirmation is accepted.
                if (game->scoreInfo != nullptr &&
                    game->scoreInfo->gameOverFrames > gameOverConfirmFrames)
                    chosen[KeyS] = 1;
                break;
            case StateResult:
                chooseResultKeys(*game, chosen);
                break;
            default:
                break;
        }
    }
    bool pressed = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (chosen[i]) {
            keys[i] = 1;
            pressed = true;
        }
    }
    pressedLastFrame_ = pressed;
}
