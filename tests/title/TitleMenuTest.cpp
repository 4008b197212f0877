// The main menu: when it takes keys, how its selector moves, what each item
// does, and the help page that opens from it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TitleFixture.h"
#include "layout/SheetPictures.h"
#include "title/MenuInfo.h"

namespace {

using Menu = TitleFixture;

constexpr int itemX = 500;
constexpr int itemFirstY = 310;
constexpr int itemSpacing = 34;

TEST_F(Menu, TakesKeysFromItsSeventiethFrame) {
    // Held from the start, Down counts first in the menu's 70th frame.
    press(KeyDown);
    start();
    passes(introFrames + menuFramesBeforeKeys);
    EXPECT_EQ(title->menuInfo.phase, MenuActive);
    EXPECT_EQ(title->menuInfo.selected, ItemStart);
    EXPECT_FALSE(effectStarted(SeMenuMove));
    pass();
    EXPECT_EQ(title->menuInfo.selected, ItemRanking);
    EXPECT_TRUE(effectStarted(SeMenuMove));
}

TEST_F(Menu, SAlsoCountsFirstInTheSeventiethFrame) {
    press(KeyS);
    start();
    passes(introFrames + menuFramesBeforeKeys);
    EXPECT_TRUE(titleCurrent());
    pass();
    EXPECT_FALSE(titleCurrent());
}

TEST_F(Menu, EachPressMovesTheSelectorOneItemAndItStopsAtTheEnds) {
    runToMenuKeys();
    const Picture titleSheet = readSheet("title.png");
    struct Press {
        int key;
        int32_t selected;  // after the move has settled
        bool moved;
    };
    const Press presses[] = {
        {KeyDown, ItemRanking, true}, {KeyDown, ItemHelp, true}, {KeyDown, ItemQuit, true},
        {KeyDown, ItemQuit, false},   {KeyUp, ItemHelp, true},   {KeyUp, ItemRanking, true},
        {KeyUp, ItemStart, true},     {KeyUp, ItemStart, false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(std::string(p.key == KeyDown ? "down to " : "up to ") +
                     std::to_string(p.selected));
        silenceEffects();
        tap(p.key, selectorMoveFrames);
        EXPECT_EQ(title->menuInfo.selected, p.selected);
        EXPECT_EQ(effectStarted(SeMenuMove), p.moved);
        EXPECT_EQ(title->menuInfo.selectorOffset, itemSpacing * p.selected);
        EXPECT_EQ(title->menuInfo.selectorSlide, SlideNone);
        EXPECT_EQ(title->menuInfo.keyLatch, 0);
        // The selected item stands out 20 px to the left, opaque.
        layout::SheetRect item = layout::firstMenuItem;
        item.y += layout::menuItemStep * p.selected;
        EXPECT_TRUE(showsPiece(readScreen(), titleSheet, item, itemX - 20,
                               itemFirstY + itemSpacing * p.selected));
    }
}

TEST_F(Menu, TheBarSlidesToTheNextItemInTenFrames) {
    runToMenuKeys();
    // The frame that takes the key makes the first step.
    press(KeyDown);
    int32_t offset = 0;
    for (int32_t travel : selectorSlideTable) {
        offset += travel;
        pass();
        releaseAll();
        EXPECT_EQ(title->menuInfo.selectorOffset, offset);
    }
    EXPECT_EQ(offset, itemSpacing);
    EXPECT_EQ(title->menuInfo.selectorSlide, SlideDown);
    pass();
    EXPECT_EQ(title->menuInfo.selectorSlide, SlideNone);
}

TEST_F(Menu, AHeldArrowMovesOnceEveryElevenFrames) {
    runToMenuKeys();
    press(KeyDown);
    struct Moment {
        int passes;
        int32_t selected;
    };
    const Moment moments[] = {{1, 1}, {11, 1}, {12, 2}, {22, 2}, {23, 3}, {60, 3}};
    int run = 0;
    for (const Moment& m : moments) {
        passes(m.passes - run);
        run = m.passes;
        EXPECT_EQ(title->menuInfo.selected, m.selected) << "after " << run << " passes";
    }
}

TEST_F(Menu, DownWinsOverUpAndAMoveHoldsSBackForElevenFrames) {
    runToMenuKeys();
    press(KeyUp);
    press(KeyDown);
    pass();
    EXPECT_EQ(title->menuInfo.selected, ItemRanking);
    releaseAll();
    // S is taken again from the 11th frame after the move: then the ranking opens.
    press(KeyS);
    passes(selectorMoveFrames - 1);
    EXPECT_EQ(title->state, TitleMenu);
    pass();
    EXPECT_EQ(title->state, TitleRanking);
}

TEST_F(Menu, AMoveAtAnEndPlaysNothingAndReleasesItsLatchAtOnce) {
    runToMenuKeys();
    silenceEffects();
    tap(KeyUp);
    EXPECT_EQ(title->menuInfo.selected, ItemStart);
    EXPECT_EQ(title->menuInfo.keyLatch, 0);
    EXPECT_FALSE(anyEffectStarted());
}

struct ItemChoice {
    int32_t item;
    const char* name;
};
void PrintTo(const ItemChoice& choice, std::ostream* out) { *out << choice.name; }

class MenuChoice : public TitleFixture, public ::testing::WithParamInterface<ItemChoice> {};

TEST_P(MenuChoice, SOnTheItemDoesWhatItSays) {
    runToMenuKeys();
    for (int32_t i = 0; i < GetParam().item; ++i) tap(KeyDown, selectorMoveFrames);
    silenceEffects();
    press(KeyS);
    const bool goOn = pass();
    switch (GetParam().item) {
        case ItemStart:
            // The play screen takes over with a live game and zooms the title away.
            EXPECT_TRUE(goOn);
            EXPECT_EQ(mainState->currentScreen, mainState->gameScreen);
            EXPECT_EQ(mainState->gameScreen->replayIndex, -1);
            EXPECT_EQ(mainState->gameScreen->zoomInPending, 1);
            EXPECT_TRUE(effectStarted(SeConfirm));
            // The title's menu will slide in afresh; its zoom waits for its return.
            EXPECT_EQ(title->state, TitleMenu);
            EXPECT_EQ(title->menuInfo.phase, MenuSlideIn);
            EXPECT_EQ(title->menuInfo.launchGame, 0);
            EXPECT_EQ(title->menuInfo.zoomInPending, 1);
            EXPECT_EQ(title->zoomCounter, 2);
            break;
        case ItemRanking:
            EXPECT_TRUE(goOn);
            EXPECT_EQ(title->state, TitleRanking);
            EXPECT_TRUE(effectStarted(SeConfirm));
            EXPECT_TRUE(titleMusicCurrent());
            break;
        case ItemHelp:
            EXPECT_TRUE(goOn);
            EXPECT_EQ(title->state, TitleHelp);
            EXPECT_TRUE(effectStarted(SeConfirm));
            break;
        case ItemQuit:
            // The loop ends after this frame, in silence.
            EXPECT_FALSE(goOn);
            EXPECT_EQ(mainState->running, 0);
            EXPECT_FALSE(anyEffectStarted());
            break;
    }
    if (GetParam().item != ItemStart) {
        EXPECT_TRUE(titleCurrent());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, MenuChoice,
    ::testing::Values(ItemChoice{ItemStart, "Start"}, ItemChoice{ItemRanking, "Ranking"},
                      ItemChoice{ItemHelp, "Help"}, ItemChoice{ItemQuit, "Quit"}),
    [](const ::testing::TestParamInfo<ItemChoice>& info) { return std::string(info.param.name); });

using Help = TitleFixture;

constexpr int helpOpeningFrames = 61;
constexpr int helpClosingFrames = 18;

TEST_F(Help, OpensWhileTheMenuLeavesShowsItsPairsAndClosesBackIntoTheMenu) {
    runToMenuKeys();
    tap(KeyDown, selectorMoveFrames);
    tap(KeyDown, selectorMoveFrames);
    tap(KeyS);
    ASSERT_EQ(title->state, TitleHelp);

    // The menu's slide-out: every item walks the slide table once, backwards,
    // and all four end off the screen at x 650.
    passes(helpOpeningFrames - 1);
    EXPECT_EQ(title->helpInfo.phase, HelpOpening);
    for (int32_t i = 0; i < menuItemCount; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const bool chosen = i == ItemHelp;
        EXPECT_EQ(title->menuLeaveInfo.itemStep[i], chosen ? -2 : -1);
        EXPECT_EQ(title->menuLeaveInfo.itemOffset[i], chosen ? 170 : 150);
    }
    pass();
    EXPECT_EQ(title->helpInfo.phase, HelpShown);
    EXPECT_EQ(title->menuLeaveInfo.itemOffset[ItemHelp], 0);

    // Every pair stands opaque at its place, the key labels under the lines.
    pass();
    const Picture titleSheet = readSheet("title.png");
    const Picture shown = readScreen();
    const int firstPlaces[5][2] = {{504, 60}, {320, 130}, {524, 200}, {458, 270}, {176, 360}};
    const int secondPlaces[5][2] = {{560, 92}, {560, 162}, {560, 232}, {560, 302}, {209, 388}};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("pair " + std::to_string(k));
        EXPECT_TRUE(showsPiece(shown, titleSheet, layout::helpPairs[k].first, firstPlaces[k][0],
                               firstPlaces[k][1]));
        EXPECT_TRUE(showsPiece(shown, titleSheet, layout::helpPairs[k].second, secondPlaces[k][0],
                               secondPlaces[k][1]));
    }
    EXPECT_TRUE(showsPiece(shown, titleSheet, layout::logoPanel, 50, 240));

    silenceEffects();
    tap(KeyZ);
    EXPECT_EQ(title->helpInfo.phase, HelpClosing);
    EXPECT_TRUE(effectStarted(SeBack));
    passes(helpClosingFrames - 1);
    EXPECT_EQ(title->state, TitleHelp);
    pass();
    // The frame that switches back shows the background alone.
    EXPECT_EQ(title->state, TitleMenu);
    EXPECT_TRUE(showsPiece(readScreen(), readSheet("titlebk.png"), layout::titleBackground, 0, 0));
    // The menu slides in afresh, the selection back on Start.
    EXPECT_EQ(title->menuInfo.phase, MenuSlideIn);
    EXPECT_EQ(title->menuInfo.selected, ItemStart);
    EXPECT_EQ(title->menuInfo.selectorOffset, 0);
    EXPECT_EQ(title->helpInfo.phase, HelpOpening);
    EXPECT_EQ(title->helpInfo.frame, 0);
}

TEST_F(Help, SHeldFromTheMenuClosesItOnItsFirstShownFrameAndThenStartsAGame) {
    runToMenuKeys();
    tap(KeyDown, selectorMoveFrames);
    tap(KeyDown, selectorMoveFrames);
    press(KeyS);
    pass();
    passes(helpOpeningFrames);
    EXPECT_EQ(title->helpInfo.phase, HelpShown);
    pass();
    EXPECT_EQ(title->helpInfo.phase, HelpClosing);
    // Back in the menu the selection is on Start, and the still held S starts
    // a game in the menu's first active frame.
    passes(helpClosingFrames + menuFramesBeforeKeys - 1);
    EXPECT_TRUE(titleCurrent());
    EXPECT_EQ(title->menuInfo.phase, MenuFadeIn);
    pass();
    EXPECT_EQ(title->menuInfo.phase, MenuActive);
    pass();
    EXPECT_EQ(mainState->currentScreen, mainState->gameScreen);
}

TEST_F(Menu, ALiveGameGivesBackTheMenuWithTheZoomOfItsLastFrame) {
    runToMenuKeys();
    tap(KeyS);
    ASSERT_EQ(mainState->currentScreen, mainState->gameScreen);
    passes(5);
    // What the play screen does when its player goes back to the title.
    captureScreen();
    mainState->titleEntrance->takeOverFromGame(false);
    EXPECT_TRUE(titleCurrent());
    EXPECT_EQ(title->state, TitleMenu);
    EXPECT_EQ(title->replayEntry, -1);
    EXPECT_EQ(title->zoomCounter, 0);
    EXPECT_TRUE(titleMusicCurrent());
    // The capture zooms away over the first 36 frames of the menu, sliding in afresh.
    pass();
    EXPECT_EQ(title->menuInfo.phase, MenuSlideIn);
    EXPECT_EQ(title->zoomCounter, 2);
    passes(35);
    EXPECT_EQ(title->zoomCounter, 0);
    EXPECT_EQ(title->menuInfo.zoomInPending, 0);
}

}  // namespace
