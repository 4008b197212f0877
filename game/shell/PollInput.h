#pragma once
// One picture of the player's input: every keyboard key, with the first joypad
// folded into the arrow keys and the keys S, Z, V and B.

#include <array>
#include <cstdint>

#include "kit/Input.h"

// 256 bytes indexed by DirectInput scan code; non-zero means down.
using KeyboardState = std::array<uint8_t, 256>;

// Set once at start-up when a joypad is found; while 0 the joypad is never read.
extern uint8_t joypadPresent;

// Reads the devices anew into state (the masks come from mainState's save data).
void pollInput(KeyboardState& state);
