// The controller's music and effects as the kit's mixer plays them: every
// sound is a steady level on one channel, so one mixed frame tells the volume
// the kit was given for each track.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/shell/SoundController.h"
#include "kit/testing/SoundTesting.h"
#include "support/AudioWriter.h"
#include "support/TempFolder.h"

namespace {

constexpr int amplitude = 20000;
constexpr int silent = -1;  // a track that does not play

enum Channel { Left, Right };

// Three music tracks (the first and third on the left, the second on the right,
// so that the two tracks of every cross-fade below are heard apart) and an effect.
constexpr SoundIndex trackA = BgmLevel45;
constexpr SoundIndex trackB = BgmLevel15;
constexpr SoundIndex trackC = BgmGameStart;
constexpr SoundIndex effect = SeBack;

class SoundControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        holdAudioDevice(true);
        controller.addSound(writeSteadySound("a.wav", Left).c_str());
        controller.addSound(writeSteadySound("b.wav", Right).c_str());
        controller.addSound(writeSteadySound("c.wav", Left).c_str());
        controller.addSound("missing.ogg");  // BgmLevel30 fails to load
        controller.addSound("missing.ogg");
        controller.addSound(writeSteadySound("effect.wav", Right).c_str());
        controller.lowVolumePercent = 20;
    }
    void TearDown() override {
        for (AudioHandle handle : controller.handles) haltSound(handle);
        holdAudioDevice(false);
    }

    static std::string writeSteadySound(const std::string& name, Channel channel) {
        std::vector<int> samples;
        for (int frame = 0; frame < 4410; ++frame) {
            samples.push_back(channel == Left ? amplitude : 0);
            samples.push_back(channel == Right ? amplitude : 0);
        }
        writeBytes(name, makeWav(2, 16, 44100, samples));
        return name;
    }

    // The volume level whose gain gives the mixed level, -1 when the track has stopped.
    int heardVolume(SoundIndex index, Channel channel) {
        AudioHandle handle = controller.handleAt(index);
        if (soundPlaying(handle) != 1) return silent;
        int16_t frame[2];
        pullMixedFrames(frame, 1);
        int level = frame[channel == Left ? 0 : 1];
        int best = 0;
        for (int volume = 1; volume <= 255; ++volume) {
            if (std::abs(level - expectedLevel(volume)) < std::abs(level - expectedLevel(best)))
                best = volume;
        }
        EXPECT_LE(std::abs(level - expectedLevel(best)), 2) << "level " << level;
        return best;
    }
    static int expectedLevel(int volume) {
        return static_cast<int>(std::lrint(gainForVolume(volume) * amplitude));
    }

    // Plays a track and lets its fade-in finish.
    void playAtFullVolume(SoundIndex index) {
        ASSERT_TRUE(controller.playBgm(index));
        for (int i = 0; i < 20; ++i) controller.updateFade();
        ASSERT_EQ(controller.fadingIn, 0);
    }

    TempFolder folder;
    SoundController controller;
};

struct FadeCase {
    int32_t step;
    int updates;  // of a whole cross-fade
};

TEST_F(SoundControllerTest, CrossFadeStepsOncePerUpdate) {
    for (FadeCase c : {FadeCase{20, 14}, FadeCase{3, 86}}) {
        SCOPED_TRACE("fade step " + std::to_string(c.step));
        playAtFullVolume(trackA);
        controller.fadeStep = c.step;
        ASSERT_TRUE(controller.playBgm(trackB));
        // The new track starts silent; the old one plays on as it was until the first update.
        EXPECT_EQ(heardVolume(trackB, Right), 0);
        EXPECT_EQ(heardVolume(trackA, Left), 255);

        std::vector<int> oldHeard, newHeard, oldWanted, newWanted;
        for (int update = 1; update <= c.updates; ++update) {
            controller.updateFade();
            oldHeard.push_back(heardVolume(trackA, Left));
            newHeard.push_back(heardVolume(trackB, Right));
            bool last = update == c.updates;
            oldWanted.push_back(last ? silent : 255 - c.step * (update - 1));
            newWanted.push_back(last ? 255 : c.step * (update - 1));
        }
        EXPECT_EQ(oldHeard, oldWanted);
        EXPECT_EQ(newHeard, newWanted);
        EXPECT_EQ(controller.fadingIn, 0);
        EXPECT_EQ(controller.fadingOut, 0);
        EXPECT_EQ(controller.previousBgm, -1);
        EXPECT_EQ(controller.currentBgm, controller.handleAt(trackB));

        // Back to a clean start for the next case.
        haltSound(controller.handleAt(trackB));
        controller.currentBgm = -1;
    }
}

TEST_F(SoundControllerTest, TheCurrentTrackIsNeitherRestartedNorFadedAgain) {
    ASSERT_TRUE(controller.playBgm(trackA));
    for (int i = 0; i < 3; ++i) controller.updateFade();
    EXPECT_TRUE(controller.playBgm(trackA));
    controller.updateFade();
    EXPECT_EQ(heardVolume(trackA, Left), 60);
    EXPECT_EQ(controller.fadingOut, 0);
}

TEST_F(SoundControllerTest, ASwitchDuringACrossFadeStopsTheOldestTrack) {
    playAtFullVolume(trackA);
    ASSERT_TRUE(controller.playBgm(trackB));
    for (int i = 0; i < 5; ++i) controller.updateFade();  // B has reached 80
    ASSERT_TRUE(controller.playBgm(trackC));
    EXPECT_EQ(heardVolume(trackA, Left), silent);
    // B fades out from full volume, C fades in from silence.
    std::vector<int> fadingOut, fadingIn;
    for (int i = 0; i < 3; ++i) {
        controller.updateFade();
        fadingOut.push_back(heardVolume(trackB, Right));
        fadingIn.push_back(heardVolume(trackC, Left));
    }
    EXPECT_EQ(fadingOut, (std::vector<int>{255, 235, 215}));
    EXPECT_EQ(fadingIn, (std::vector<int>{0, 20, 40}));
}

TEST_F(SoundControllerTest, LoweringDuringACrossFadeLowersBothTracks) {
    playAtFullVolume(trackA);
    ASSERT_TRUE(controller.playBgm(trackB));
    for (int i = 0; i < 5; ++i) controller.updateFade();  // next: A 155, B 100

    controller.toggleLowVolume();
    // At once, before any update: 20 percent of the next volumes.
    EXPECT_EQ(heardVolume(trackA, Left), 31);
    EXPECT_EQ(heardVolume(trackB, Right), 20);
    std::vector<int> outHeard, inHeard;
    for (int i = 0; i < 2; ++i) {
        controller.updateFade();
        outHeard.push_back(heardVolume(trackA, Left));
        inHeard.push_back(heardVolume(trackB, Right));
    }
    EXPECT_EQ(outHeard, (std::vector<int>{31, 27}));
    EXPECT_EQ(inHeard, (std::vector<int>{20, 24}));

    // Restored at once to the unlowered next volumes.
    controller.toggleLowVolume();
    EXPECT_EQ(heardVolume(trackA, Left), 115);
    EXPECT_EQ(heardVolume(trackB, Right), 140);
}

TEST_F(SoundControllerTest, LoweredVolumesTruncateAndSpareTheEffects) {
    struct Case {
        int updates;  // of a fade-in with step 3: the next volume is 3 x updates
        int lowered;  // 20 percent of it, truncated
    } cases[] = {{3, 1}, {46, 27}, {80, 48}, {85, 51}, {86, 51}};
    controller.fadeStep = 3;
    for (Case c : cases) {
        SCOPED_TRACE("updates " + std::to_string(c.updates));
        ASSERT_TRUE(controller.playBgm(trackA));
        for (int i = 0; i < c.updates; ++i) controller.updateFade();
        controller.toggleLowVolume();
        EXPECT_EQ(heardVolume(trackA, Left), c.lowered);
        controller.toggleLowVolume();
        haltSound(controller.handleAt(trackA));
        controller.currentBgm = -1;
    }

    controller.toggleLowVolume();
    EXPECT_TRUE(controller.playEffect(effect));
    EXPECT_EQ(heardVolume(effect, Right), 255);
}

TEST_F(SoundControllerTest, AFailedStartLeavesTheOldTrackFadingOutAndCurrent) {
    playAtFullVolume(trackA);
    AudioHandle playing = controller.currentBgm;
    EXPECT_FALSE(controller.playBgm(BgmLevel30));
    EXPECT_EQ(controller.currentBgm, playing);
    EXPECT_EQ(controller.fadingOut, 1);
    for (int i = 0; i < 14; ++i) controller.updateFade();
    EXPECT_EQ(heardVolume(trackA, Left), silent);
}

TEST_F(SoundControllerTest, WithSoundOffNothingPlays) {
    controller.soundOn = 0;
    EXPECT_TRUE(controller.playBgm(trackA));
    EXPECT_TRUE(controller.playEffect(effect));
    EXPECT_EQ(controller.currentBgm, -1);
    EXPECT_EQ(soundPlaying(controller.handleAt(trackA)), 0);
    EXPECT_EQ(soundPlaying(controller.handleAt(effect)), 0);
}

}  // namespace
