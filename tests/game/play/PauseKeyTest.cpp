// The pause key counts once per press: a V or B still held when a pause ends
// leaves the game running until it is released and pressed again, in a live
// game and in a replay; held from the pause's start, it keeps the game paused.
// The pause's selector moves only towards the other choice.
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace {

class PauseKey : public GameFixture, public ::testing::WithParamInterface<bool> {
protected:
    PauseKey() : GameFixture(false) {}

    void SetUp() override {
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        // The latches live as long as the process: start from a released key.
        pauseKeyLatch = 0;
        replayPauseKeyLatch = 0;
        const bool playback = GetParam();
        ASSERT_TRUE(startLiveOrEmptyReplay(playback));
        ASSERT_TRUE(runUntilPlaying());
    }
};

TEST_P(PauseKey, AKeyHeldAcrossTheResumePausesAgainOnlyOnceItIsPressedAnew) {
    struct Case {
        const char* name;
        int pauseKey;
        int resumeKey;
    };
    const Case cases[] = {{"V then V", KeyV, KeyV},
                          {"B then B", KeyB, KeyB},
                          {"V then B", KeyV, KeyB},
                          {"B then V", KeyB, KeyV}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tap(c.pauseKey);
        ASSERT_EQ(screen->state, StatePaused);
        frames(40);
        press(c.resumeKey);
        ASSERT_TRUE(runUntil([&] { return screen->state != StatePaused; }, 60));
        // Still held: the game runs on.
        for (int i = 0; i < 60; ++i) {
            frame();
            ASSERT_EQ(screen->state, StatePlaying) << "frame " << i << " after the resume";
        }
        releaseAll();
        frame();
        EXPECT_EQ(screen->state, StatePlaying);
        // Pressed anew, it pauses at once.
        tap(c.resumeKey);
        EXPECT_EQ(screen->state, StatePaused);
        frames(40);
        tap(c.resumeKey);
        ASSERT_TRUE(runUntil([&] { return screen->state == StatePlaying; }, 60));
    }
}

TEST_P(PauseKey, AKeyHeldFromThePausesStartKeepsTheGamePaused) {
    for (const int key : {KeyV, KeyB}) {
        SCOPED_TRACE(key == KeyV ? "V" : "B");
        press(key);
        frame();
        ASSERT_EQ(screen->state, StatePaused);
        for (int i = 0; i < 60; ++i) {
            frame();
            ASSERT_EQ(screen->state, StatePaused) << "frame " << i << " of the held key";
            ASSERT_NE(screen->pauseInfo.phase, PauseLeaving) << "frame " << i << " of the held key";
        }
        releaseAll();
        frame();
        tap(key);
        EXPECT_EQ(screen->pauseInfo.phase, PauseLeaving);
        ASSERT_TRUE(runUntil([&] { return screen->state == StatePlaying; }, 60));
    }
}

// Up moves the highlight only from the second choice, Down only from the first.
TEST_P(PauseKey, TheSelectorSlidesOnlyTowardsTheOtherChoice) {
    tap(KeyV);
    ASSERT_EQ(screen->state, StatePaused);
    frames(30);
    struct Step {
        const char* name;
        int key;
        int32_t offset;
    };
    const Step steps[] = {{"Up on retry", KeyUp, 0},
                          {"Down on retry", KeyDown, 40},
                          {"Down on the title", KeyDown, 40},
                          {"Up on the title", KeyUp, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        tap(step.key);
        frames(15);
        EXPECT_EQ(screen->selectorInfo.offset, step.offset);
        EXPECT_EQ(screen->selectorInfo.direction, SlideNone);
        EXPECT_EQ(screen->state, StatePaused);
    }
}

INSTANTIATE_TEST_SUITE_P(Games, PauseKey, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Replay" : "Live");
                         });

}  // namespace
