// The intro: a fixed timeline of 141 frames that no key shortens, drawn at the
// logo's and the text lines' places, ending in the menu with the title music.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TitleFixture.h"
#include "layout/SheetPictures.h"

namespace {

struct IntroMoment {
    int passes;  // passes run before looking
    int32_t state;
    int32_t phase;
    int32_t value;
};

// The logo shrinks for ten frames and rests seven, the lines come in for
// eighteen frames and stand, and the whole fades out in 27 frames.
constexpr IntroMoment introMoments[] = {
    {0, TitleIntro, IntroLogoZoom, 100}, {1, TitleIntro, IntroLogoZoom, 90},
    {10, TitleIntro, IntroLogoZoom, 0},  {16, TitleIntro, IntroLogoZoom, 0},
    {17, TitleIntro, IntroTextIn, 0},    {34, TitleIntro, IntroTextIn, 17},
    {113, TitleIntro, IntroTextIn, 17},  {114, TitleIntro, IntroFadeOut, 255},
    {139, TitleIntro, IntroFadeOut, 5},  {140, TitleIntro, IntroFadeOut, -5},
    {141, TitleMenu, IntroFadeOut, -5},
};

struct KeySet {
    const char* name;
    std::vector<int> keys;
};
void PrintTo(const KeySet& keys, std::ostream* out) { *out << keys.name; }

class IntroTimeline : public TitleFixture, public ::testing::WithParamInterface<KeySet> {};

TEST_P(IntroTimeline, RunsItsFramesWhateverKeysAreHeld) {
    for (int key : GetParam().keys) press(key);
    start();
    int run = 0;
    for (const IntroMoment& moment : introMoments) {
        passes(moment.passes - run);
        run = moment.passes;
        SCOPED_TRACE("after " + std::to_string(run) + " passes");
        EXPECT_EQ(title->state, moment.state);
        EXPECT_EQ(title->introPhase, moment.phase);
        EXPECT_EQ(title->introValue, moment.value);
        // Nothing plays during the intro; the title music starts as the menu opens.
        EXPECT_EQ(titleMusicCurrent(), moment.state == TitleMenu);
        EXPECT_FALSE(anyEffectStarted());
        EXPECT_TRUE(mainState->running);
    }
    // The menu begins with its slide-in, and no zoom: nothing was handed over.
    EXPECT_EQ(title->menuInfo.phase, MenuSlideIn);
    EXPECT_EQ(title->menuInfo.zoomInPending, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, IntroTimeline,
    ::testing::Values(KeySet{"none", {}}, KeySet{"S", {KeyS}}, KeySet{"Z", {KeyZ}},
                      KeySet{"arrows", {KeyUp, KeyDown, KeyLeft, KeyRight}},
                      KeySet{"all", {KeyS, KeyZ, KeyV, KeyB, KeyUp, KeyDown, KeyLeft, KeyRight}}),
    [](const ::testing::TestParamInfo<KeySet>& info) { return std::string(info.param.name); });

using Intro = TitleFixture;

TEST_F(Intro, DrawsTheLogoAndTheLinesAtTheirPlacesThenFadesToTheBackground) {
    start();
    const Picture titleSheet = readSheet("title.png");
    const Picture background = readSheet("titlebk.png");
    // The last frame of the logo's rest: the logo opaque at its place.
    passes(17);
    EXPECT_TRUE(showsPiece(readScreen(), titleSheet, layout::logo, 140, 80));
    // The lines stand at y 90 and 127 from the text phase's 18th frame on.
    passes(100 - 17);
    const Picture standing = readScreen();
    EXPECT_TRUE(showsPiece(standing, titleSheet, layout::logo, 140, 80));
    EXPECT_TRUE(showsPiece(standing, titleSheet, layout::titleLineA, 201, 90));
    EXPECT_TRUE(showsPiece(standing, titleSheet, layout::titleLineB, 201, 127));
    // The intro's last frame draws at alpha -5, which shows nothing.
    passes(introFrames - 100);
    EXPECT_TRUE(showsPiece(readScreen(), background, {140, 80, 360, 67}, 140, 80));
}

TEST_F(Intro, EscEndsTheProgramDuringTheIntro) {
    start();
    passes(20);
    press(KeyEscape);
    EXPECT_FALSE(pass());
    EXPECT_EQ(title->state, TitleIntro);
}

}  // namespace
