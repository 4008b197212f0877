#include "game/shell/PollInput.h"

#include "game/shell/MainState.h"

uint8_t joypadPresent = 0;

namespace {

// The hat's eight exact directions; any angle in between sets no key.
struct HatDirection {
    int angle;
    int firstKey;
    int secondKey;  // 0: none
};

constexpr HatDirection hatTable[] = {
    {0, KeyUp, 0},       {4500, KeyUp, KeyRight},   {9000, KeyRight, 0}, {13500, KeyRight, KeyDown},
    {18000, KeyDown, 0}, {22500, KeyLeft, KeyDown}, {27000, KeyLeft, 0}, {31500, KeyUp, KeyLeft},
};

struct BitKey {
    uint32_t bit;
    int key;
};

constexpr BitKey stickTable[] = {
    {JoypadDown, KeyDown},
    {JoypadLeft, KeyLeft},
    {JoypadRight, KeyRight},
    {JoypadUp, KeyUp},
};

}  // namespace

void pollInput(KeyboardState& state) {
    readKeyboardState(state.data());
    if (joypadPresent == 0) return;

    // The joypad only ever sets keys, so a key held on the keyboard stays down.
    int angle = readJoypadPov(1, 0);
    if (angle >= 0) {
        for (const HatDirection& direction : hatTable) {
            if (direction.angle != angle) continue;
            state[direction.firstKey] = 1;
            if (direction.secondKey != 0) state[direction.secondKey] = 1;
        }
    }

    uint32_t bits = static_cast<uint32_t>(readJoypadBits(1));
    for (const BitKey& stick : stickTable)
        if (bits & stick.bit) state[stick.key] = 1;

    const SaveData& save = *mainState->saveData;
    const BitKey buttonTable[] = {
        {static_cast<uint32_t>(save.buttonMaskS), KeyS},
        {static_cast<uint32_t>(save.buttonMaskZ), KeyZ},
        {static_cast<uint32_t>(save.buttonMaskV), KeyV},
        {static_cast<uint32_t>(save.buttonMaskB), KeyB},
    };
    for (const BitKey& button : buttonTable)
        if (bits & button.bit) state[button.key] = 1;
}
