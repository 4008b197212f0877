// The music's lowered volume in whole frames of a live game: whatever V, B or
// S do while the pause word leaves, and however a game over meets a pause, the
// music is at its normal volume once the pause is over or the selection made.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PresentationFixture.h"

namespace {

class MusicVolumeTest;

struct MusicScenario {
    const char* name;
    // Plays the scenario from a running game up to the end of its pause or its selection.
    void (*play)(MusicVolumeTest& test);
};

void PrintTo(const MusicScenario& scenario, std::ostream* out) { *out << scenario.name; }

class MusicVolumeTest : public PresentationFixture,
                        public ::testing::WithParamInterface<MusicScenario> {
public:
    using PresentationFixture::frame;
    using PresentationFixture::frames;
    using PresentationFixture::runUntil;
    using PresentationFixture::runUntilPlaying;
    using PresentationFixture::tap;

    bool runUntilState(int32_t wanted) {
        return runUntil([&] { return screen->state == wanted; }, 400);
    }
    bool musicLowered() const { return mainState->soundController->lowered != 0; }
    GameScreen& game() { return *screen; }
    ScoreInfo& scores() { return *score; }
};

// The pause word leaves over twelve frames; these land in the middle of it.
constexpr int framesIntoThePause = 8;

const MusicScenario scenarios[] = {
    {"VAgainWhileTheWordLeaves",
     [](MusicVolumeTest& t) {
         t.tap(KeyV);
         t.frames(framesIntoThePause);
         EXPECT_TRUE(t.musicLowered());
         t.tap(KeyV);
         ASSERT_EQ(t.game().pauseInfo.phase, PauseLeaving);
         t.frame();
         t.tap(KeyV);
         ASSERT_TRUE(t.runUntilState(StatePlaying));
     }},
    {"RetryWhileTheWordLeaves",
     [](MusicVolumeTest& t) {
         t.tap(KeyV);
         t.frames(framesIntoThePause);
         t.tap(KeyV);
         t.frame();
         t.tap(KeyS);
         ASSERT_EQ(t.game().state, StateRestarting);
     }},
    {"PauseInTheFrameTheFullBarEndsTheGame",
     [](MusicVolumeTest& t) {
         t.scores().level = 2;
         t.scores().timeLimit = 9000;
         t.scores().timeBar = 9000;
         t.tap(KeyV);
         ASSERT_EQ(t.game().state, StateGameOver);
         // The game over lowers the music as it does without a pause.
         EXPECT_TRUE(t.musicLowered());
         t.frames(gameOverConfirmFrames + 5);
         t.tap(KeyS);
         ASSERT_TRUE(t.runUntil([&] { return t.game().resultInfo.phase == ResultShown; }, 200));
         EXPECT_TRUE(t.musicLowered());
         t.tap(KeyS);
         t.frames(12);
         t.tap(KeyS);
         ASSERT_EQ(t.game().state, StateRestarting);
     }},
};

TEST_P(MusicVolumeTest, MusicIsAtNormalVolumeOnceThePauseIsOverOrTheSelectionMade) {
    GetParam().play(*this);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(musicLowered());
    ASSERT_TRUE(runUntilPlaying());
    EXPECT_FALSE(musicLowered());

    // The next pause lowers the music again and its end restores it.
    tap(KeyV);
    EXPECT_TRUE(musicLowered());
    frames(framesIntoThePause);
    tap(KeyV);
    EXPECT_FALSE(musicLowered());
    ASSERT_TRUE(runUntilState(StatePlaying));
    EXPECT_FALSE(musicLowered());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, MusicVolumeTest, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<MusicScenario>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
