#pragma once
// Keyboard and joypads.

#include <cstdint>

// DirectInput keyboard scan codes of the keys the programs use.
enum KeyScanCode : int {
    KeyEscape = 0x01,
    KeyS = 0x1F,
    KeyZ = 0x2C,
    KeyV = 0x2F,
    KeyB = 0x30,
    KeyUp = 0xC8,
    KeyLeft = 0xCB,
    KeyRight = 0xCD,
    KeyDown = 0xD0,
};

// JoypadBits: bit 0 down, 1 left, 2 right, 3 up, bit 4 + k button k + 1 (28 buttons).
enum JoypadBit : uint32_t {
    JoypadDown = 1u << 0,
    JoypadLeft = 1u << 1,
    JoypadRight = 1u << 2,
    JoypadUp = 1u << 3,
    JoypadFirstButton = 1u << 4,
};

// Fills 256 bytes indexed by scan code: 1 for a key that is down, else 0.
int readKeyboardState(uint8_t* state);
// Joypads found (at initKit, and plugged in since).
int countJoypads();
// The JoypadBits of pad (1 is the first); 0 when there is no such pad.
int readJoypadBits(int pad);
// The direction of hat `hat` of pad in hundredths of a degree clockwise from
// up; -1 when centred or absent.
int readJoypadPov(int pad, int hat);
