// The play screen worked by a virtual pad that SDL reads, through the kit and the
// game's input polling: the cursor, a turn, the pause, and the pad unplugged. The pad
// is plugged in before the program starts, so that its own start-up finds it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "game/play/GameScreen.h"
#include "game/shell/MainState.h"
#include "game/shell/PollInput.h"
// The program's start-up and frame loop, and the title's menu, come through the harness.
#include "harness/FixedGameStart.h"
#include "harness/TitleKeys.h"
#include "kit/Input.h"
#include "kit/Kit.h"
#include "kit/testing/KitTesting.h"
#include "kit/testing/VirtualPadTesting.h"
#include "records/SaveData.h"
#include "support/TempFolder.h"

namespace {

class JoypadPlay : public ::testing::Test {
protected:
    void SetUp() override {
        const char* runDir = std::getenv("TILEFALL_RUN_DIR");
        ASSERT_NE(runDir, nullptr);
        std::filesystem::create_directory_symlink(std::filesystem::path(runDir) / "data/data0",
                                                  "data/data0");
        if (!attachVirtualPadBeforeStart())
            GTEST_SKIP() << "no virtual pad (or a real pad is plugged in)";
        start_.emplace();
        ASSERT_TRUE(start_->started());
        // The program's start-up looked for a pad and found this one.
        ASSERT_EQ(joypadPresent, 1);
        startFromTheMenu();
    }
    void TearDown() override {
        start_.reset();
        // A program that starts again looks again; the flag outlives the one that ended.
        joypadPresent = 0;
    }

    // START chosen in the title's menu, up to the play screen taking the pad.
    void startFromTheMenu() {
        TitleScreen& title = *mainState->titleScreen;
        bool pressedLastFrame = false;
        for (int i = 0; i < 1000 && mainState->currentScreen == &title; ++i) {
            releaseAll();
            if (tapMenuItem(title, ItemStart, pressedLastFrame, keys_) == TitleStep::Pressed)
                setTestKeyboardState(keys_.data());
            pressedLastFrame = keys_[KeyDown] || keys_[KeyUp] || keys_[KeyS];
            padFrame();
        }
        releaseAll();
        screen = mainState->gameScreen;
        ASSERT_EQ(mainState->currentScreen, screen);
        ASSERT_TRUE(runUntil([&] { return screen->state == StatePlaying; }, 600));
    }

    // One pass of the program's frame loop: the kit's messages, the input, the game's frame.
    void padFrame() { ASSERT_TRUE(loop_.runPass()); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) padFrame();
    }
    template <typename Predicate>
    bool runUntil(Predicate done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) padFrame();
        return done();
    }
    void press(int scanCode) {
        keys_[scanCode] = 1;
        setTestKeyboardState(keys_.data());
    }
    void releaseAll() {
        keys_.fill(0);
        setTestKeyboardState(keys_.data());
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

    TempFolder folder{TempFolder::DataAndReplayFolders};
    GameScreen* screen = nullptr;

private:
    KeyboardState keys_{};
    FrameLoop loop_;
    std::optional<FixedGameStart> start_;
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
