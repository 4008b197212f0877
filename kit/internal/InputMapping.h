#pragma once
// Pure translations from SDL's input values to the kit's. The kit's and its tests' only.

#include <cstdint>

// The DirectInput scan code of an SDL scancode; 0 for a key without one.
uint8_t directInputCodeOf(int sdlScancode);
// The PovAngle of an SDL hat value; -1 when centred or not a direction.
int povAngleOfHat(uint8_t hat);
// Direction bits of JoypadBits from a stick's two axes and a hat.
uint32_t joypadDirectionBits(int16_t axisX, int16_t axisY, uint8_t hat);
// The button bits of JoypadBits: button k (from 0) sets bit 4 + k; buttons past 28 are dropped.
uint32_t joypadButtonBit(int button);

// Deflection past which a stick axis counts as a direction (about 40% of its range).
constexpr int stickThreshold = 13000;
