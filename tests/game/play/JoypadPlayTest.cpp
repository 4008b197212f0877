// The play screen worked by a virtual pad that SDL reads, through the kit and the
// game's input polling: the cursor, a turn, the pause, and the pad unplugged.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/shell/PollInput.h"
#include "kit/Input.h"
#include "kit/testing/VirtualPadTesting.h"

namespace {

class JoypadPlay : public GameFixture {
protected:
    JoypadPlay() : GameFixture(false) {}

    void SetUp() override {
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        if (!attachVirtualPad()) GTEST_SKIP() << "no virtual pad (or a real pad is plugged in)";
        ASSERT_EQ(pumpMessages(), 0);
        // As the game's start-up does when the kit has found a pad.
        joypadPresent = countJoypads() >= 1 ? 1 : 0;
        ASSERT_EQ(joypadPresent, 1);
        startGame();
        ASSERT_TRUE(runUntilPlaying());
    }
    void TearDown() override {
        joypadPresent = 0;
        GameFixture::TearDown();
    }

    // One pass of the main loop: the kit's messages, then the game's frame.
    void padFrame() {
        ASSERT_EQ(pumpMessages(), 0);
        frame();
    }
    // A button held for one frame.
    void tapButton(int button) {
        setVirtualPadButton(button, true);
        padFrame();
        setVirtualPadButton(button, false);
        padFrame();
    }
    void placeCursor(int32_t x, int32_t y) {
        screen->cursor->x = x;
        screen->cursor->y = y;
    }
};

TEST_F(JoypadPlay, TheHatAndTheStickMoveTheCursorOneCellAPress) {
    struct Case {
        const char* name;
        int angle;
        int stickX, stickY;
        int32_t dx, dy;
    };
    const Case cases[] = {
        {"hat right", 9000, 0, 0, 1, 0},          {"hat down", 18000, 0, 0, 0, 1},
        {"hat up and left", 31500, 0, 0, -1, -1}, {"stick left", -1, -32768, 0, -1, 0},
        {"stick up", -1, 0, -32768, 0, -1},       {"stick right and down", -1, 20000, 20000, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeCursor(2, 4);
        setVirtualPadHat(c.angle);
        setVirtualPadAxis(0, c.stickX);
        setVirtualPadAxis(1, c.stickY);
        padFrame();
        setVirtualPadHat(-1);
        setVirtualPadAxis(0, 0);
        setVirtualPadAxis(1, 0);
        padFrame();
        EXPECT_EQ(screen->cursor->x, 2 + c.dx);
        EXPECT_EQ(screen->cursor->y, 4 + c.dy);
        EXPECT_EQ(screen->state, StatePlaying);
    }
}

TEST_F(JoypadPlay, TheButtonTheSaveFileNamesTurnsTheGroup) {
    struct Case {
        int32_t SaveData::*mask;
        int defaultButton;
        int button;
        int32_t spin;
    };
    const Case cases[] = {
        {&SaveData::buttonMaskS, 2, 5, SpinCw},
        {&SaveData::buttonMaskZ, 3, 7, SpinCcw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button));
        (*mainState->saveData).*c.mask = static_cast<int32_t>(JoypadFirstButton << (c.button - 1));
        // The button of the default mask no longer turns.
        tapButton(c.defaultButton);
        EXPECT_EQ(screen->state, StatePlaying);
        setVirtualPadButton(c.button, true);
        padFrame();
        EXPECT_EQ(screen->state, StateRotating);
        EXPECT_EQ(screen->cursor->spin, c.spin);
        setVirtualPadButton(c.button, false);
        ASSERT_TRUE(runUntil([&] { return screen->state == StatePlaying; }, 60));
    }
}

TEST_F(JoypadPlay, ButtonsNineAndTwelvePauseAndResume) {
    struct Case {
        int pauseButton;
        int resumeButton;
    };
    for (const Case& c : {Case{9, 12}, Case{12, 9}}) {
        SCOPED_TRACE("pause by button " + std::to_string(c.pauseButton));
        tapButton(c.pauseButton);
        EXPECT_EQ(screen->state, StatePaused);
        frames(60);  // the pause shows
        tapButton(c.resumeButton);
        ASSERT_TRUE(runUntil([&] { return screen->state == StatePlaying; }, 120));
    }
}

TEST_F(JoypadPlay, AButtonHeldAcrossTheResumePausesAgainOnlyOnceItIsPressedAnew) {
    pauseKeyLatch = 0;
    for (const int button : {9, 12}) {
        SCOPED_TRACE("button " + std::to_string(button));
        tapButton(button);
        ASSERT_EQ(screen->state, StatePaused);
        frames(40);
        setVirtualPadButton(button, true);
        for (int i = 0; i < 60 && screen->state == StatePaused; ++i) padFrame();
        ASSERT_NE(screen->state, StatePaused);
        for (int i = 0; i < 60; ++i) {
            padFrame();
            ASSERT_EQ(screen->state, StatePlaying) << "frame " << i << " after the resume";
        }
        setVirtualPadButton(button, false);
        padFrame();
        EXPECT_EQ(screen->state, StatePlaying);
        setVirtualPadButton(button, true);
        padFrame();
        EXPECT_EQ(screen->state, StatePaused);
        setVirtualPadButton(button, false);
        padFrame();
        frames(40);
        tapButton(button);
        ASSERT_TRUE(runUntil([&] { return screen->state == StatePlaying; }, 60));
    }
}

TEST_F(JoypadPlay, APadUnpluggedInPlayLeavesTheKeyboardInCharge) {
    placeCursor(2, 4);
    setVirtualPadHat(9000);
    padFrame();
    EXPECT_EQ(screen->cursor->x, 3);
    // Unplugged while the hat and a turn button are held.
    setVirtualPadButton(2, true);
    detachVirtualPad();
    for (int i = 0; i < 40; ++i) padFrame();
    EXPECT_EQ(countJoypads(), 0);
    EXPECT_EQ(screen->cursor->x, 3);
    EXPECT_EQ(screen->state, StatePlaying);

    press(KeyLeft);
    padFrame();
    releaseAll();
    padFrame();
    EXPECT_EQ(screen->cursor->x, 2);
    press(KeyS);
    padFrame();
    releaseAll();
    EXPECT_EQ(screen->state, StateRotating);
}

}  // namespace
