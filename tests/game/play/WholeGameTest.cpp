// Whole live games played by the automatic player with graphics off: they rise
// through the levels and end by the time bar, and the end enters the ranking.
#include <gtest/gtest.h>

#include <filesystem>

#include "AutoPlayer.h"
#include "GameFixture.h"

namespace {

class WholeGame : public GameFixture {
protected:
    WholeGame() : GameFixture(false) {}

    // Plays until the result panel shows; the number of frames it took.
    int playToResult(int limit) {
        AutoPlayer player(1);
        for (int i = 0; i < limit; ++i) {
            if (screen->state == StateResult) return i;
            KeyboardState keys{};
            player.chooseKeys(keys);
            setTestKeyboardState(keys.data());
            frame();
            player.observe();
        }
        return -1;
    }
};

TEST_F(WholeGame, TheAutomaticPlayerRisesToLevelFiveAndTheTimeBarEndsTheGame) {
    int reachedFive = 0;
    const int dates[] = {1, 2, 3, 4, 5};
    for (int day : dates) {
        setTestDateTime({2026, 12, day, 9, 30, 15});
        delete mainState;
        mainState = new MainState();
        mainState->gameScreen = screen;
        mainState->titleEntrance = &title;
        mainState->currentScreen = screen;
        startGame();
        bool sawGameOver = false;
        int frames = 0;
        AutoPlayer player(1);
        while (screen->state != StateResult && frames < 200000) {
            KeyboardState keys{};
            player.chooseKeys(keys);
            setTestKeyboardState(keys.data());
            frame();
            player.observe();
            ++frames;
            if (screen->state == StateGameOver) {
                sawGameOver = true;
                // The time bar ran out: the bar is full and the field turns grey.
                EXPECT_GE(screen->scoreInfo->timeBar, screen->scoreInfo->timeLimit);
                EXPECT_TRUE(screen->cellAt(4, 12)->greyed);
            }
        }
        ASSERT_EQ(screen->state, StateResult) << "day " << day;
        EXPECT_TRUE(sawGameOver);
        EXPECT_GE(screen->scoreInfo->level, 2) << "day " << day;
        if (screen->scoreInfo->level >= 5) ++reachedFive;
    }
    EXPECT_GE(reachedFive, 4);
}

TEST_F(WholeGame, AConfirmedEndRanksTheGameAndWritesItsReplay) {
    startGame();
    ASSERT_GT(playToResult(200000), 0);
    const ScoreInfo& s = *screen->scoreInfo;
    const RankingEntry& best = mainState->saveData->entries[0];
    EXPECT_EQ(best.score, s.score);
    EXPECT_EQ(best.level, s.level);
    EXPECT_EQ(best.totalErased, s.totalErased);
    ASSERT_NE(best.replayNumber, -1);
    EXPECT_TRUE(std::filesystem::exists(replayFilePath(best.replayNumber)));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("data/replay")) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

}  // namespace
