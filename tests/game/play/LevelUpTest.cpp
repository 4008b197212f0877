// The level-up at the end of a rule step: when every colour has reached its
// target the level rises by one (never past 99), the targets become ten times
// the new level, the banner and the drain start, and the music changes by the
// new level's band of fifteen.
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
    const Case cases[] = {{"first colour short", 5, 0}, {"last colour short", 5, 5},
                          {"level 99", 99, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standAt(c.level, 9999);
        if (c.shortColour >= 0) screen->scoreInfo->erasedPerColour[c.shortColour] = c.level * 10 - 1;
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

}  // namespace
