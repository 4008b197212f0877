#pragma once
// A simple automatic player for the harness: it starts a game from the title
// menu, turns the 2x2 group that makes the biggest group of five or more (else
// some turn), moves the cursor one cell per key press like a person, confirms
// the end of each game and retries until it has played its games; after the
// last one it goes back to the title.

#include <cstdint>

#include "game/shell/PollInput.h"

class GameScreen;

class AutoPlayer {
public:
    // From `idleFromLevel` on (0: never) the player makes no more turns, so that the time bar
    // ends each game sooner: a whole game for the tests that need one but not a long one.
    explicit AutoPlayer(int32_t games, int32_t idleFromLevel = 0)
        : gamesLeft_(games), idleFromLevel_(idleFromLevel) {}

    // Adds the keys for the next frame to `keys`, from what the game shows now.
    void chooseKeys(KeyboardState& keys);
    // Counts a game when its end has been confirmed; called after every frame.
    void observe();
    // Every game has ended and the title's menu shows again.
    bool finished() const;

private:
    struct Turn {
        int32_t x = 0;
        int32_t y = 0;
        bool clockwise = true;
    };

    void chooseTitleKeys(KeyboardState& keys);
    void choosePlayingKeys(KeyboardState& keys);
    void chooseResultKeys(const GameScreen& game, KeyboardState& keys);
    // The best turn of the field as it stands; false when the field cannot be read.
    bool planTurn(Turn& turn);
    uint32_t nextRandom();

    int32_t gamesLeft_;
    int32_t idleFromLevel_;
    int32_t lastState_ = -1;
    bool pressedLastFrame_ = false;
    bool havePlan_ = false;
    Turn plan_;
    uint32_t random_ = 12345;
};
