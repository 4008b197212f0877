// The keyboard with the first joypad folded in, through the kit's test input.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/shell/MainState.h"
#include "game/shell/PollInput.h"
#include "kit/testing/KitTesting.h"
#include "support/TempFolder.h"

namespace {

using Keys = std::set<int>;

class PollInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_ = std::make_unique<MainState>();
        mainState = state_.get();
        joypadPresent = 1;
        setTestKeyboardState(KeyboardState{}.data());
    }
    void TearDown() override {
        clearTestInput();
        joypadPresent = 0;
        mainState = nullptr;
    }

    static Keys poll() {
        KeyboardState state;
        state.fill(0xEE);  // every byte is written, whatever it held
        pollInput(state);
        Keys down;
        for (int code = 0; code < 256; ++code) {
            EXPECT_LE(state[code], 1) << "scan code " << code;
            if (state[code]) down.insert(code);
        }
        return down;
    }

    TempFolder folder;
    std::unique_ptr<MainState> state_;
};

TEST_F(PollInputTest, TheHatSetsArrowsOnlyAtItsEightDirections) {
    struct Case {
        int angle;
        Keys keys;
    } cases[] = {
        {0, {KeyUp}},       {4500, {KeyUp, KeyRight}},
        {9000, {KeyRight}}, {13500, {KeyRight, KeyDown}},
        {18000, {KeyDown}}, {22500, {KeyLeft, KeyDown}},
        {27000, {KeyLeft}}, {31500, {KeyUp, KeyLeft}},
        {-1, {}},           {4499, {}},
        {4501, {}},         {1, {}},
        {36000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        setTestJoypad(1, 0, c.angle);
        EXPECT_EQ(poll(), c.keys);
    }
}

TEST_F(PollInputTest, StickBitsAndHatAddToTheKeyboard) {
    struct Case {
        const char* name;
        uint32_t bits;
        int angle;
        Keys keyboard;
        Keys keys;
    } cases[] = {
        {"down", JoypadDown, -1, {}, {KeyDown}},
        {"left", JoypadLeft, -1, {}, {KeyLeft}},
        {"right", JoypadRight, -1, {}, {KeyRight}},
        {"up", JoypadUp, -1, {}, {KeyUp}},
        {"stick and hat", JoypadUp | JoypadLeft, 13500, {}, {KeyUp, KeyLeft, KeyRight, KeyDown}},
        {"pad at rest", 0, -1, {KeyZ, KeyLeft}, {KeyZ, KeyLeft}},
        {"never clears the keyboard",
         JoypadRight,
         9000,
         {KeyRight, KeyEscape},
         {KeyRight, KeyEscape}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardState keyboard{};
        for (int key : c.keyboard) keyboard[key] = 1;
        setTestKeyboardState(keyboard.data());
        setTestJoypad(1, c.bits, c.angle);
        EXPECT_EQ(poll(), c.keys);
    }
}

TEST_F(PollInputTest, ButtonMasksOfTheSaveFileSetSZVAndB) {
    SaveData& save = *mainState->saveData;
    save.buttonMaskS = 0x20 | 0x100;  // two buttons
    save.buttonMaskZ = 0x40 | 0x100;  // one of them shared with S
    save.buttonMaskV = 0x1000;
    save.buttonMaskB = 0;  // never acts
    save.buttonMaskW = 0x80;
    save.buttonMaskA = 0x200;  // the game reads only S, Z, V and B
    struct Case {
        uint32_t bits;
        Keys keys;
    } cases[] = {
        {0x20, {KeyS}},
        {0x100, {KeyS, KeyZ}},
        {0x40, {KeyZ}},
        {0x1000, {KeyV}},
        {0x80 | 0x200 | 0x8000, {}},
        {0x20 | 0x1000 | JoypadDown, {KeyS, KeyV, KeyDown}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bits " + std::to_string(c.bits));
        setTestJoypad(1, c.bits, -1);
        EXPECT_EQ(poll(), c.keys);
    }
}

TEST_F(PollInputTest, KeyboardAndButtonTogetherAreOneLevel) {
    KeyboardState keyboard{};
    keyboard[KeyS] = 1;
    setTestKeyboardState(keyboard.data());
    setTestJoypad(1, static_cast<uint32_t>(mainState->saveData->buttonMaskS), -1);
    EXPECT_EQ(poll(), (Keys{KeyS}));
}

TEST_F(PollInputTest, WithoutAJoypadAtStartThePadIsNeverRead) {
    joypadPresent = 0;
    setTestJoypad(1, JoypadUp | 0xFFFFFFF0u, 4500);
    KeyboardState keyboard{};
    keyboard[KeyB] = 1;
    setTestKeyboardState(keyboard.data());
    EXPECT_EQ(poll(), (Keys{KeyB}));
}

}  // namespace
