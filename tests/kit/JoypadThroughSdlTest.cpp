// The kit's joypad read through SDL itself, from a virtual pad: found at start-up or
// plugged in later, its stick, hat and buttons, and unplugged.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "kit/Input.h"
#include "kit/Kit.h"
#include "kit/KitLog.h"
#include "kit/testing/VirtualPadTesting.h"

namespace {

// The kit without graphics, as the key-configuration tool runs it.
class JoypadThroughSdl : public ::testing::Test {
protected:
    void SetUp() override {
        setLogFileEnabled(0);
        disableGraphics(1);
    }
    void TearDown() override {
        shutdownKit();
        disableGraphics(0);
    }
    // Starts the kit and plugs the pad in after it, as a player does while the game runs.
    void startThenPlugIn() {
        ASSERT_EQ(initKit(), 0);
        if (!attachVirtualPad()) GTEST_SKIP() << "no virtual pad (or a real pad is plugged in)";
    }
};

TEST_F(JoypadThroughSdl, APadPluggedInAfterStartUpIsReadFromTheNextPump) {
    startThenPlugIn();
    setVirtualPadButton(3, true);
    EXPECT_EQ(countJoypads(), 0);
    EXPECT_EQ(readJoypadBits(1), 0);
    ASSERT_EQ(pumpMessages(), 0);
    EXPECT_EQ(countJoypads(), 1);
    EXPECT_EQ(readJoypadBits(1), 0x40);
    EXPECT_EQ(readJoypadBits(2), 0);
    setVirtualPadButton(3, false);
    EXPECT_EQ(readJoypadBits(1), 0);
}

TEST_F(JoypadThroughSdl, APadPluggedInBeforeStartUpIsFoundOnce) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    if (!attachVirtualPad()) GTEST_SKIP() << "no virtual pad (or a real pad is plugged in)";
    setVirtualPadButton(1, true);
    ASSERT_EQ(initKit(), 0);
    EXPECT_EQ(countJoypads(), 1);
    EXPECT_EQ(readJoypadBits(1), 0x10);
    // SDL still tells of the pad as added: the kit keeps the one it opened.
    ASSERT_EQ(pumpMessages(), 0);
    EXPECT_EQ(countJoypads(), 1);
    EXPECT_EQ(readJoypadBits(1), 0x10);
}

TEST_F(JoypadThroughSdl, EveryButtonSetsItsOwnBitUpToButton28) {
    startThenPlugIn();
    ASSERT_EQ(pumpMessages(), 0);
    for (int button = 1; button <= 32; ++button) {
        setVirtualPadButton(button, true);
        uint32_t expected = button <= 28 ? 1u << (button + 3) : 0;
        EXPECT_EQ(static_cast<uint32_t>(readJoypadBits(1)), expected) << "button " << button;
        setVirtualPadButton(button, false);
    }
    for (int button : {1, 9, 12, 24}) setVirtualPadButton(button, true);
    EXPECT_EQ(readJoypadBits(1), 0x10 | 0x1000 | 0x8000 | 0x8000000);
}

TEST_F(JoypadThroughSdl, StickAndHatGiveDirectionsAndTheHatItsAngle) {
    struct Case {
        const char* name;
        int x, y, angle;
        uint32_t bits;
        int pov;
    };
    const Case cases[] = {
        {"at rest", 0, 0, -1, 0, -1},
        {"stick within the dead zone", 13000, -13000, -1, 0, -1},
        {"stick right", 20000, 0, -1, JoypadRight, -1},
        {"stick left", -32768, 0, -1, JoypadLeft, -1},
        {"stick down", 0, 32767, -1, JoypadDown, -1},
        {"stick up", 0, -20000, -1, JoypadUp, -1},
        {"stick up and left", -20000, -20000, -1, JoypadUp | JoypadLeft, -1},
        {"hat up", 0, 0, 0, JoypadUp, 0},
        {"hat up and right", 0, 0, 4500, JoypadUp | JoypadRight, 4500},
        {"hat right", 0, 0, 9000, JoypadRight, 9000},
        {"hat down", 0, 0, 18000, JoypadDown, 18000},
        {"hat down and left", 0, 0, 22500, JoypadDown | JoypadLeft, 22500},
        {"hat left", 0, 0, 27000, JoypadLeft, 27000},
        {"hat and stick", 20000, 0, 0, JoypadUp | JoypadRight, 0},
    };
    startThenPlugIn();
    ASSERT_EQ(pumpMessages(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVirtualPadAxis(0, c.x);
        setVirtualPadAxis(1, c.y);
        setVirtualPadHat(c.angle);
        EXPECT_EQ(static_cast<uint32_t>(readJoypadBits(1)), c.bits);
        EXPECT_EQ(readJoypadPov(1, 0), c.pov);
        EXPECT_EQ(readJoypadPov(1, 1), -1);  // the pad has one hat
    }
}

TEST_F(JoypadThroughSdl, APadUnpluggedReadsAsNoneAndTheNextTakesItsNumber) {
    startThenPlugIn();
    ASSERT_EQ(pumpMessages(), 0);
    setVirtualPadButton(2, true);
    setVirtualPadHat(9000);
    ASSERT_EQ(readJoypadBits(1), 0x20 | JoypadRight);
    detachVirtualPad();
    // Nothing stays held between the unplugging and the kit hearing of it.
    EXPECT_EQ(readJoypadBits(1), 0);
    EXPECT_EQ(readJoypadPov(1, 0), -1);
    ASSERT_EQ(pumpMessages(), 0);
    EXPECT_EQ(countJoypads(), 0);
    EXPECT_EQ(readJoypadBits(1), 0);
    EXPECT_EQ(readJoypadPov(1, 0), -1);

    ASSERT_TRUE(attachVirtualPad());
    setVirtualPadButton(5, true);
    ASSERT_EQ(pumpMessages(), 0);
    EXPECT_EQ(countJoypads(), 1);
    EXPECT_EQ(readJoypadBits(1), 0x100);
}

}  // namespace
