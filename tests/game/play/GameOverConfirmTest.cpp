// After the game over, S is taken only once the letters have stood more than 90
// frames: an S held from the game over on confirms in the first frame past 90,
// in a live game and in a replay.
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace {

class GameOverConfirm : public GameFixture, public ::testing::WithParamInterface<bool> {
protected:
    GameOverConfirm() : GameFixture(false) {}
};

TEST_P(GameOverConfirm, AHeldSConfirmsInTheFirstFramePastNinety) {
    const bool playback = GetParam();
    ASSERT_TRUE(startLiveOrEmptyReplay(playback));
    ASSERT_TRUE(runUntilPlaying());
    ASSERT_TRUE(runUntil([&] { return screen->zoomCounter == 0; }, 40));
    fillTimeBar();
    ScoreInfo& score = *screen->scoreInfo;
    ASSERT_TRUE(runUntil([&] { return screen->state == StateGameOver; }, 10));
    press(KeyS);
    int32_t shownBefore = -1;
    for (int i = 0; i < 200 && screen->state == StateGameOver; ++i) {
        shownBefore = score.gameOverFrames;
        frame();
    }
    ASSERT_EQ(screen->state, StateResult);
    EXPECT_EQ(shownBefore, 91);
}

INSTANTIATE_TEST_SUITE_P(Games, GameOverConfirm, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Replay" : "Live");
                         });

}  // namespace
