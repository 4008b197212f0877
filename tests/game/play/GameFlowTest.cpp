// Whole games on the real state: the new field, turns and scoring, the cursor,
// the order of random draws, and replays that reproduce their games.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "AutoPlayer.h"
#include "GameFixture.h"
#include "random/Random.h"

namespace {

// The word the generator gives after `skipped` draws from this seed.
uint32_t wordAfter(int32_t seed, int skipped) {
    seedRandom(seed);
    for (int i = 0; i < skipped; ++i) drawRandomWord();
    return drawRandomWord();
}

// Colours 1..5 with no two neighbours alike, in every play cell.
void fillWithoutGroups(GameScreen& screen) {
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row) {
            screen.cellAt(column, row)->colour = (column + 2 * row) % 5 + 1;
        }
    }
}

bool hasGroupOfFive(GameScreen& screen, int firstRow, int lowerBound) {
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column)
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row)
            screen.cellAt(column, row)->visited = false;
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstRow; row < firstRow + 8; ++row) {
            BlockInfo* cell = screen.cellAt(column, row);
            if (!cell->visited && screen.countGroup(column, row, cell->colour, lowerBound) >= 5) {
                return true;
            }
        }
    }
    return false;
}

using GameFlow = GameFixture;

TEST_F(GameFlow, ANewFieldTakesSixtyFourDrawsAndHoldsNoGroup) {
    startGame();
    EXPECT_EQ(screen->state, StateNewGame);
    EXPECT_FALSE(hasGroupOfFive(*screen, 1, 0));
    const int32_t seed = screen->scoreInfo->replayStream->seed;
    const uint32_t next = drawRandomWord();
    EXPECT_EQ(next, wordAfter(seed, 64));
}

TEST_F(GameFlow, TheFieldDropsInWholeAndPlayStartsAtTheFirstRefill) {
    startGame();
    std::vector<int32_t> spawned;
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column)
        for (int row = firstSpawnRow; row <= lastSpawnRow; ++row)
            spawned.push_back(screen->cellAt(column, row)->colour);

    // Keys do nothing while the field drops in.
    press(KeyS);
    int frames = 0;
    while (screen->state == StateNewGame && frames < 600) {
        frame();
        ++frames;
    }
    releaseAll();
    ASSERT_EQ(screen->state, StatePlaying);
    EXPECT_GT(frames, 10);
    EXPECT_EQ(screen->scoreInfo->replayStream->records().size(), 0u);

    std::vector<int32_t> landed;
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column)
        for (int row = firstVisibleRow; row <= lastVisibleRow; ++row)
            landed.push_back(screen->cellAt(column, row)->colour);
    EXPECT_EQ(landed, spawned);
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column)
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row)
            EXPECT_FALSE(screen->cellAt(column, row)->erasing);
    EXPECT_EQ(screen->scoreInfo->score, 0);

    // The refill took the next 64 draws, and nothing else drew.
    const int32_t seed = screen->scoreInfo->replayStream->seed;
    const uint32_t next = drawRandomWord();
    EXPECT_EQ(next, wordAfter(seed, 128));
}

TEST_F(GameFlow, ATurnThatMakesAGroupOfFiveScores120AtLevelOne) {
    startGame();
    ASSERT_TRUE(runUntilPlaying());
    fillWithoutGroups(*screen);
    // Row 9 holds X at columns 1, 3, 4, 5 and the block below column 1 too;
    // a clockwise turn of the group at the cursor (0, 0) lines up five.
    constexpr int32_t x = 0;
    for (auto [c, r] : {std::pair{1, 9}, {1, 10}, {3, 9}, {4, 9}, {5, 9}}) {
        screen->cellAt(c, r)->colour = x;
    }
    press(KeyS);
    frame();
    releaseAll();
    EXPECT_EQ(screen->state, StateRotating);
    ASSERT_TRUE(runUntil([&] { return screen->state == StatePlaying; }, 30));

    EXPECT_EQ(screen->scoreInfo->score, 120);
    EXPECT_EQ(screen->scoreInfo->combo, 5);
    EXPECT_EQ(screen->scoreInfo->comboPopSize, 5);
    for (int column = 1; column <= 5; ++column) {
        EXPECT_TRUE(screen->cellAt(column, 9)->erasing) << column;
        EXPECT_EQ(screen->cellAt(column, 9)->colour, x) << column;
    }
    ASSERT_EQ(screen->countEffects->effects.size(), 1u);
    EXPECT_EQ(screen->countEffects->effects.front()->count, 5);
    ASSERT_EQ(screen->scoreInfo->replayStream->records().size(), 1u);
    EXPECT_EQ(screen->scoreInfo->replayStream->records()[0].input, InputRotateCw);
}

TEST_F(GameFlow, AHeldArrowRepeatsEveryTwelfthFrameAndWraps) {
    startGame();
    ASSERT_TRUE(runUntilPlaying());
    press(KeyLeft);
    std::vector<int32_t> positions;
    for (int i = 0; i < 26; ++i) {
        frame();
        positions.push_back(screen->cursor->x);
    }
    releaseAll();
    EXPECT_EQ(positions[0], 6);
    EXPECT_EQ(positions[11], 6);
    EXPECT_EQ(positions[12], 5);
    EXPECT_EQ(positions[24], 4);
    EXPECT_EQ(screen->scoreInfo->replayStream->records().size(), 3u);

    // Tapping moves on every press.
    for (int i = 0; i < 6; ++i) {
        press(KeyRight, i % 2 == 0);
        frame();
    }
    releaseAll();
    EXPECT_EQ(screen->cursor->x, 0);  // 4 -> 5 -> 6 -> 0
}

TEST_F(GameFlow, TheCursorRefusesMovesWhileItSpinsAfterATurn) {
    startGame();
    ASSERT_TRUE(runUntilPlaying());
    press(KeyZ);
    frame();
    releaseAll();
    EXPECT_EQ(screen->cursor->spin, SpinCcw);
    press(KeyDown);
    int firstMove = -1;
    for (int i = 1; i <= 12 && firstMove < 0; ++i) {
        frame();
        if (screen->cursor->y != 0) firstMove = i;
    }
    // The turn's frame and eight more show the spinning picture.
    EXPECT_EQ(firstMove, 9);
    EXPECT_EQ(screen->cursor->spin, SpinNone);
}

// One game's figures after a frame.
struct Snapshot {
    int32_t frameCounter;
    int32_t score;
    int32_t level;
    int32_t combo;
    int32_t maxCombo;
    int32_t totalErased;
    int32_t state;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const GameScreen& screen) {
    const ScoreInfo& s = *screen.scoreInfo;
    return {screen.frameCounter, s.score,       s.level,     s.combo,
            s.maxCombo,          s.totalErased, screen.state};
}

class ReplayFlow : public GameFixture {
protected:
    // A live game of the automatic player, its figures after each frame; its replay
    // becomes the first ranking entry's.
    std::vector<Snapshot> playLiveGame(int frameCount) {
        startGame();
        AutoPlayer player(1);
        std::vector<Snapshot> live;
        for (int i = 0; i < frameCount; ++i) {
            KeyboardState keys{};
            player.chooseKeys(keys);
            setTestKeyboardState(keys.data());
            frame();
            live.push_back(snapshot(*screen));
        }
        releaseAll();
        screen->scoreInfo->replayStream->save(5);
        mainState->saveData->entries[0].replayNumber = 5;
        return live;
    }
};

TEST_F(ReplayFlow, AReplayReproducesItsLiveGameFrameByFrame) {
    constexpr int frames = 2400;
    const std::vector<Snapshot> live = playLiveGame(frames);
    ASSERT_GT(live.back().score, 0) << "the player never scored";
    ASSERT_GT(screen->scoreInfo->replayStream->records().size(), 30u);

    startGame(0);
    std::vector<Snapshot> replayed;
    for (int i = 0; i < frames; ++i) {
        frame();
        replayed.push_back(snapshot(*screen));
    }
    for (int i = 0; i < frames; ++i) {
        ASSERT_EQ(replayed[i], live[i]) << "frame " << i;
    }
}

TEST_F(ReplayFlow, APausedReplayTakesThePauseFramesInputsAfterThePause) {
    constexpr int frameCount = 1200;
    const std::vector<Snapshot> live = playLiveGame(frameCount);
    const std::vector<ReplayInfo> records = screen->scoreInfo->replayStream->records();
    ASSERT_GT(records.size(), 30u);
    // A frame that carries an input, so that losing it would change the game.
    const int32_t pauseFrame = records[records.size() / 2].frame;
    ASSERT_LT(pauseFrame, frameCount - 200);

    startGame(0);
    ASSERT_TRUE(runUntil([&] { return screen->frameCounter == pauseFrame; }, frameCount * 2));
    tap(KeyV);
    ASSERT_EQ(screen->state, StatePaused);
    EXPECT_EQ(screen->frameCounter, pauseFrame);  // the frame that paused is not counted
    frames(30);
    tap(KeyV);
    ASSERT_TRUE(runUntil([&] { return screen->state != StatePaused; }, 100));

    // The drop-in of the field is not counted: live figures by frame number.
    std::map<int32_t, Snapshot> liveByFrame;
    for (const Snapshot& figures : live) liveByFrame[figures.frameCounter] = figures;
    while (screen->frameCounter < live.back().frameCounter) {
        frame();
        ASSERT_EQ(snapshot(*screen), liveByFrame[screen->frameCounter])
            << "frame " << screen->frameCounter;
    }
}

}  // namespace
