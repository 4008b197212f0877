#include <SDL.h>
#include <gtest/gtest.h>

#include "kit/Input.h"
#include "kit/internal/InputMapping.h"
#include "kit/testing/KitTesting.h"

namespace {

TEST(InputMappingTest, ScancodesMapToDirectInputCodes) {
    struct Case {
        SDL_Scancode scancode;
        uint8_t code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, KeyUp},         {SDL_SCANCODE_DOWN, KeyDown},
        {SDL_SCANCODE_LEFT, KeyLeft},     {SDL_SCANCODE_RIGHT, KeyRight},
        {SDL_SCANCODE_S, KeyS},           {SDL_SCANCODE_Z, KeyZ},
        {SDL_SCANCODE_V, KeyV},           {SDL_SCANCODE_B, KeyB},
        {SDL_SCANCODE_ESCAPE, KeyEscape}, {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_Q, 0x10},           {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_1, 0x02},           {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_F1, 0x3B},          {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F11, 0x57},         {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_RETURN, 0x1C},      {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_LSHIFT, 0x2A},      {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_LCTRL, 0x1D},       {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_LALT, 0x38},        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_KP_0, 0x52},        {SDL_SCANCODE_KP_8, 0x48},
        {SDL_SCANCODE_KP_ENTER, 0x9C},    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_HOME, 0xC7},        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_DELETE, 0xD3},      {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    };
    for (const Case& c : cases)
        EXPECT_EQ(directInputCodeOf(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(directInputCodeOf(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(directInputCodeOf(-1), 0);
    EXPECT_EQ(directInputCodeOf(SDL_NUM_SCANCODES), 0);
}

TEST(InputMappingTest, EveryLetterAndDigitHasItsOwnCode) {
    std::vector<int> seen(256, 0);
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_0; ++s) {
        uint8_t code = directInputCodeOf(s);
        ASSERT_NE(code, 0) << s;
        EXPECT_EQ(++seen[code], 1) << "code 0x" << std::hex << int{code} << " given twice";
    }
}

TEST(InputMappingTest, HatsGivePovAngles) {
    struct Case {
        uint8_t hat;
        int angle;
    };
    const Case cases[] = {
        {SDL_HAT_CENTERED, -1},     {SDL_HAT_UP, 0},
        {SDL_HAT_RIGHTUP, 4500},    {SDL_HAT_RIGHT, 9000},
        {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},
        {SDL_HAT_LEFTDOWN, 22500},  {SDL_HAT_LEFT, 27000},
        {SDL_HAT_LEFTUP, 31500},    {SDL_HAT_UP | SDL_HAT_DOWN, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(povAngleOfHat(c.hat), c.angle) << int{c.hat};
}

TEST(InputMappingTest, StickAndHatGiveDirectionBits) {
    struct Case {
        int16_t x, y;
        uint8_t hat;
        uint32_t bits;
    };
    constexpr int16_t past = stickThreshold + 1;
    const Case cases[] = {
        {0, 0, SDL_HAT_CENTERED, 0},
        {stickThreshold, -stickThreshold, SDL_HAT_CENTERED, 0},  // at the threshold: at rest
        {-stickThreshold, stickThreshold, SDL_HAT_CENTERED, 0},
        {past, 0, SDL_HAT_CENTERED, JoypadRight},
        {-past, 0, SDL_HAT_CENTERED, JoypadLeft},
        {0, past, SDL_HAT_CENTERED, JoypadDown},
        {0, -32768, SDL_HAT_CENTERED, JoypadUp},
        {32767, 32767, SDL_HAT_CENTERED, JoypadRight | JoypadDown},
        {0, 0, SDL_HAT_UP, JoypadUp},
        {0, 0, SDL_HAT_LEFTDOWN, JoypadLeft | JoypadDown},
        {past, 0, SDL_HAT_LEFT, JoypadLeft | JoypadRight},  // stick and hat add up
        {0, 0, SDL_HAT_LEFT | SDL_HAT_RIGHT, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joypadDirectionBits(c.x, c.y, c.hat), c.bits)
            << c.x << "," << c.y << "," << int{c.hat};
}

TEST(InputMappingTest, ButtonsSetBitsFourOnwards) {
    EXPECT_EQ(joypadButtonBit(0), 1u << 4);
    EXPECT_EQ(joypadButtonBit(3), 1u << 7);
    EXPECT_EQ(joypadButtonBit(27), 1u << 31);
    EXPECT_EQ(joypadButtonBit(28), 0u);
    EXPECT_EQ(joypadButtonBit(-1), 0u);
}

TEST(InputTestingTest, TestInputReplacesTheDevices) {
    uint8_t state[256];
    std::fill(std::begin(state), std::end(state), 7);
    EXPECT_EQ(readKeyboardState(state), -1);  // no kit: all keys up
    for (uint8_t b : state) ASSERT_EQ(b, 0);

    setTestKey(KeyS, true);
    setTestKey(KeyUp, true);
    setTestKey(KeyUp, false);
    ASSERT_EQ(readKeyboardState(state), 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(state[i], i == KeyS ? 1 : 0) << i;

    EXPECT_EQ(countJoypads(), 0);
    EXPECT_EQ(readJoypadBits(1), 0);
    EXPECT_EQ(readJoypadPov(1, 0), -1);
    setTestJoypad(2, JoypadUp | (1u << 6), 4500);
    EXPECT_EQ(countJoypads(), 2);
    EXPECT_EQ(readJoypadBits(2), static_cast<int>(JoypadUp | (1u << 6)));
    EXPECT_EQ(readJoypadPov(2, 0), 4500);
    EXPECT_EQ(readJoypadPov(2, 1), -1);
    EXPECT_EQ(readJoypadBits(1), 0);

    clearTestInput();
    EXPECT_EQ(countJoypads(), 0);
    readKeyboardState(state);
    EXPECT_EQ(state[KeyS], 0);
}

}  // namespace
