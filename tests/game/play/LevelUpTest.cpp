// The level-up at the end of a rule step: when every colour has reached its
// target the level rises by one (never past 99), the targets become ten times
// the new level, the banner and the drain start, and the music changes by the
// new level's band of fifteen. The first level-up drains the new game's limit;
// a blink's end counts its colour, up to 9999.
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace {

class LevelUp : public GameFixture {
protected:
    LevelUp() : GameFixture(false) {}

    void SetUp() override {
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        startGame();
        ASSERT_TRUE(runUntilPlaying());
    }

    // The game stands at `level` with every colour at `erased`.
    void standAt(int32_t level, int32_t erased) {
        ScoreInfo& s = *screen->scoreInfo;
        s.level = level;
        s.colourTargets.fill(level * 10);
        s.erasedPerColour.fill(erased);
        s.levelUpBanner = 0;
        s.draining = 0;
        s.levelDigitZoom = 7;
        s.levelDigitAlpha = 30;
    }

    SoundController& sound() { return *mainState->soundController; }
};

TEST_F(LevelUp, EveryColourAtItsTargetRaisesTheLevelByOne) {
    struct Case {
        int32_t level;
        int32_t erased;
    };
    for (const Case c : {Case{1, 10}, Case{7, 70}, Case{42, 9999}, Case{98, 980}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        standAt(c.level, c.erased);
        sound().fadeStep = 20;
        screen->levelUpCheck();
        const ScoreInfo& s = *screen->scoreInfo;
        EXPECT_EQ(s.level, c.level + 1);
        for (int32_t target : s.colourTargets) EXPECT_EQ(target, (c.level + 1) * 10);
        EXPECT_EQ(s.levelUpBanner, 1);
        EXPECT_EQ(s.draining, 1);
        EXPECT_EQ(s.levelDigitZoom, 0);
        EXPECT_EQ(s.levelDigitAlpha, 255);
        EXPECT_EQ(sound().fadeStep, 3);
    }
}

TEST_F(LevelUp, OneColourShortOfItsTargetOrLevel99ChangesNothing) {
    struct Case {
        const char* name;
        int32_t level;
        int32_t shortColour;  // -1: none
    };
    const Case cases[] = {
        {"first colour short", 5, 0}, {"last colour short", 5, 5}, {"level 99", 99, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standAt(c.level, 9999);
        if (c.shortColour >= 0)
            screen->scoreInfo->erasedPerColour[c.shortColour] = c.level * 10 - 1;
        screen->levelUpCheck();
        const ScoreInfo& s = *screen->scoreInfo;
        EXPECT_EQ(s.level, c.level);
        for (int32_t target : s.colourTargets) EXPECT_EQ(target, c.level * 10);
        EXPECT_EQ(s.levelUpBanner, 0);
        EXPECT_EQ(s.draining, 0);
    }
}

TEST_F(LevelUp, TheMusicChangesAtTheFirstLevelOfEachBandOfFifteen) {
    struct Case {
        int32_t newLevel;
        int32_t music;  // -1: the track that played goes on
    };
    const Case cases[] = {{2, -1},          {14, -1},         {15, BgmLevel15}, {29, BgmLevel15},
                          {30, BgmLevel30}, {44, BgmLevel30}, {45, BgmLevel45}, {59, BgmLevel45},
                          {60, BgmTitle},   {74, BgmTitle},   {75, -1},         {99, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("new level " + std::to_string(c.newLevel));
        sound().playBgm(BgmGameStart);
        const AudioHandle before = sound().currentBgm;
        ASSERT_EQ(before, sound().handleAt(BgmGameStart));
        standAt(c.newLevel - 1, 9999);
        screen->levelUpCheck();
        ASSERT_EQ(screen->scoreInfo->level, c.newLevel);
        EXPECT_EQ(sound().currentBgm,
                  c.music == -1 ? before : sound().handleAt(SoundIndex(c.music)));
    }
}

// A new game's limit is 7200, not the first level's: the first level-up drains by 7200 / 30.
TEST_F(LevelUp, TheFirstLevelUpDrainsByAThirtiethOfTheNewGamesLimit) {
    ScoreInfo& s = *screen->scoreInfo;
    ASSERT_EQ(s.level, 1);
    EXPECT_EQ(s.timeLimit, 7200);
    EXPECT_EQ(s.timeBar, 0);
    s.erasedPerColour.fill(10);
    screen->levelUpCheck();
    ASSERT_EQ(s.level, 2);
    screen->updateStatusPanel();
    EXPECT_EQ(s.timeBar, -240);
    EXPECT_EQ(s.timeLimit, 7200);
    screen->updateStatusPanel();
    EXPECT_EQ(s.timeBar, 0);
    EXPECT_EQ(s.timeLimit, 9000);
    EXPECT_EQ(s.draining, 0);
}

// A blink's end counts the block in the game's total and in its colour's count, which stops at
// 9999; every colour counts for itself.
TEST_F(LevelUp, ABlinksEndCountsItsColourUpTo9999) {
    struct Case {
        int32_t colour;
        int32_t countBefore;
        int32_t countAfter;
    };
    const Case cases[] = {{0, 0, 1}, {2, 9998, 9999}, {5, 9999, 9999}, {3, 41, 42}};
    ScoreInfo& s = *screen->scoreInfo;
    for (const Case& c : cases) {
        SCOPED_TRACE("colour " + std::to_string(c.colour));
        BlockInfo* block = screen->cellAt(4, 12);
        block->reset(3, 11, c.colour);
        block->erasing = true;
        block->blinkTimer = 0;
        s.erasedPerColour.fill(500);
        s.erasedPerColour[c.colour] = c.countBefore;
        const int32_t totalBefore = s.totalErased;
        EXPECT_TRUE(block->updateAndDraw(true));
        EXPECT_EQ(s.erasedPerColour[c.colour], c.countAfter);
        EXPECT_EQ(s.totalErased, totalBefore + 1);
        for (int32_t k = 0; k < 6; ++k) {
            if (k != c.colour) {
                EXPECT_EQ(s.erasedPerColour[k], 500) << "colour " << k;
            }
        }
    }
}

}  // namespace
