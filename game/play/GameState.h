#pragma once

#include <cstdint>

// The play screen's states; 2 is never used.
enum GameState : int32_t {
    StatePlaying = 0,     // normal play: input, rules, time bar
    StateRotating = 1,    // a quarter turn of the cursor's group is animating
    StateGameOver = 3,    // the time bar is full: blocks greyed, letters appear
    StatePaused = 4,      // pause word and selector; the visible blocks stand still
    StateRestarting = 5,  // retry chosen: the screen brightens, then a new game starts
    StateNewGame = 6,     // a new field drops in; input is ignored
    StateResult = 7,      // the result panel with the retry / title selector
};
