#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/Sound.h"
#include "kit/internal/KitParts.h"
#include "kit/testing/SoundTesting.h"
#include "support/AudioWriter.h"

namespace {

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mixerXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        holdAudioDevice(true);
        openAudio();  // with or without a device, the mixer runs
    }
    void TearDown() override {
        closeAudio();
        holdAudioDevice(false);
        std::filesystem::remove_all(folder_);
    }
    AudioHandle loadWav(const std::vector<int>& mono, int rate = 44100) {
        std::string path = folder_ + "/" + std::to_string(count_++) + ".wav";
        writeBytes(path, makeWav(1, 16, rate, mono));
        AudioHandle handle = loadSoundFile(path.c_str(), 3, -1);
        EXPECT_NE(handle, -1);
        return handle;
    }
    // Left channel of the next frames.
    std::vector<int> pull(size_t frames) {
        std::vector<int16_t> stereo(frames * 2);
        pullMixedFrames(stereo.data(), frames);
        std::vector<int> left;
        for (size_t i = 0; i < frames; ++i) {
            EXPECT_EQ(stereo[i * 2], stereo[i * 2 + 1]);
            left.push_back(stereo[i * 2]);
        }
        return left;
    }

    std::string folder_;
    int count_ = 0;
};

std::vector<int> constant(int value, int frames) { return std::vector<int>(frames, value); }

std::vector<int> ramp(int frames) {
    std::vector<int> values;
    for (int i = 0; i < frames; ++i) values.push_back(i * 10);
    return values;
}

TEST_F(MixerTest, VolumeFollowsADecibelCurve) {
    AudioHandle handle = loadWav(constant(10000, 100));
    ASSERT_EQ(startSound(handle, PlayLoop, 1), 0);
    struct Case {
        int volume;
        int expected;
    } cases[] = {
        {255, 10000}, {300, 10000},
        {0, 0},       {-5, 0},
        {-1000, 0},   {128, int(std::lrint(10000 * std::pow(10.0, -2.0 * 127 / 255)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        ASSERT_EQ(setPlaybackVolume(c.volume, handle), 0);
        EXPECT_EQ(pull(1)[0], c.expected);
    }
    // Every step up is louder, and equal steps give equal ratios.
    for (int v = 1; v < 255; ++v) EXPECT_LT(gainForVolume(v), gainForVolume(v + 1));
    EXPECT_NEAR(gainForVolume(200) / gainForVolume(100), gainForVolume(150) / gainForVolume(50),
                1e-4);
    EXPECT_GT(gainForVolume(1), 0.0f);
}

TEST_F(MixerTest, OncePlaysToTheEndAndLoopWrapsAround) {
    AudioHandle once = loadWav(constant(1234, 500));
    ASSERT_EQ(startSound(once, PlayOnce, 1), 0);
    std::vector<int> got = pull(800);
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 500), constant(1234, 500));
    EXPECT_EQ(std::vector<int>(got.begin() + 500, got.end()), constant(0, 300));
    EXPECT_EQ(soundPlaying(once), 0);

    AudioHandle loop = loadWav(ramp(300));
    ASSERT_EQ(startSound(loop, PlayLoop, 1), 0);
    got = pull(750);
    for (int i = 0; i < 750; ++i) ASSERT_EQ(got[i], (i % 300) * 10) << i;
    EXPECT_EQ(soundPlaying(loop), 1);
}

TEST_F(MixerTest, StartRestartsAndHaltStops) {
    AudioHandle handle = loadWav(ramp(1000));
    ASSERT_EQ(startSound(handle, PlayOnce, 1), 0);
    pull(300);
    ASSERT_EQ(startSound(handle, PlayOnce, 1), 0);
    EXPECT_EQ(pull(2), (std::vector<int>{0, 10})) << "a playing sound starts over";

    ASSERT_EQ(haltSound(handle), 0);
    EXPECT_EQ(soundPlaying(handle), 0);
    EXPECT_EQ(pull(3), constant(0, 3));
    ASSERT_EQ(startSound(handle, PlayOnce, 0), 0);
    EXPECT_EQ(pull(2), (std::vector<int>{20, 30})) << "without fromStart it goes on";

    pull(2000);
    EXPECT_EQ(soundPlaying(handle), 0);
    ASSERT_EQ(startSound(handle, PlayOnce, 0), 0);
    EXPECT_EQ(pull(1), (std::vector<int>{0})) << "a finished sound starts from the beginning";
}

TEST_F(MixerTest, RateChangesLengthAndPitch) {
    struct Case {
        int fileRate, playRate;
        size_t frames;
    } cases[] = {
        {44100, 47628, 4084},  // 4410 * 44100 / 47628 = 4083.3
        {44100, 44100, 4410},
        {22050, 44100, 4410},
        {22050, 22050, 8820},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fileRate << " at " << c.playRate);
        AudioHandle handle = loadWav(constant(5000, 4410), c.fileRate);
        ASSERT_EQ(setPlaybackRate(c.playRate, handle), 0);
        ASSERT_EQ(startSound(handle, PlayOnce, 1), 0);
        pull(c.frames - 1);
        EXPECT_EQ(soundPlaying(handle), 1);
        pull(1);
        EXPECT_EQ(soundPlaying(handle), 0);
    }

    AudioHandle handle = loadWav(ramp(1000));
    ASSERT_EQ(setPlaybackRate(47628, handle), 0);
    ASSERT_EQ(startSound(handle, PlayOnce, 1), 0);
    std::vector<int> got = pull(100);
    for (int i = 0; i < 100; ++i) EXPECT_NEAR(got[i], i * 10.8, 1.0) << i;
}

TEST_F(MixerTest, VoicesAddUpAndClip) {
    AudioHandle a = loadWav(constant(20000, 100));
    AudioHandle b = loadWav(constant(-5000, 100));
    AudioHandle c = loadWav(constant(20000, 50));
    ASSERT_EQ(startSound(a, PlayOnce, 1), 0);
    ASSERT_EQ(startSound(b, PlayOnce, 1), 0);
    EXPECT_EQ(pull(1)[0], 15000);
    ASSERT_EQ(startSound(c, PlayOnce, 1), 0);
    EXPECT_EQ(pull(1)[0], 32767);
    ASSERT_EQ(haltSound(a), 0);
    ASSERT_EQ(haltSound(c), 0);
    setPlaybackVolume(-1, b);
    EXPECT_EQ(pull(1)[0], 0);
}

TEST_F(MixerTest, SilentVoicesMoveOn) {
    AudioHandle handle = loadWav(ramp(1000));
    ASSERT_EQ(setPlaybackVolume(0, handle), 0);
    ASSERT_EQ(startSound(handle, PlayLoop, 1), 0);
    pull(1500);
    ASSERT_EQ(setPlaybackVolume(255, handle), 0);
    EXPECT_EQ(pull(1)[0], 5000);
}

TEST_F(MixerTest, OggLoopsWithoutEnd) {
    std::vector<float> samples;
    for (int i = 0; i < 3000; ++i) samples.push_back(float(0.4 * std::sin(i * 0.05)));
    std::string path = folder_ + "/loop.ogg";
    writeBytes(path, makeOggVorbis(1, 44100, samples));
    AudioHandle handle = loadSoundFile(path.c_str(), 3, -1);
    ASSERT_NE(handle, -1);
    ASSERT_EQ(startSound(handle, PlayLoop, 1), 0);
    pull(8000);
    std::vector<int> third = pull(1000);
    double energy = 0;
    for (int s : third) energy += double(s) * s;
    EXPECT_GT(std::sqrt(energy / third.size()), 5000.0);
    EXPECT_EQ(soundPlaying(handle), 1);
}

TEST_F(MixerTest, RejectsBadHandlesModesAndRates) {
    AudioHandle handle = loadWav(constant(1, 10));
    for (AudioHandle bad : {-1, handle + 1, 1 << 30}) {
        EXPECT_EQ(startSound(bad, PlayOnce, 1), -1);
        EXPECT_EQ(haltSound(bad), -1);
        EXPECT_EQ(setPlaybackVolume(255, bad), -1);
        EXPECT_EQ(setPlaybackRate(44100, bad), -1);
        EXPECT_EQ(soundPlaying(bad), -1);
    }
    EXPECT_EQ(startSound(handle, 7, 1), -1);
    EXPECT_EQ(setPlaybackRate(99, handle), -1);
    EXPECT_EQ(setPlaybackRate(200001, handle), -1);
    EXPECT_EQ(setPlaybackRate(100, handle), 0);
    EXPECT_EQ(setSoundStorage(StoreCompressed), 0);
}

TEST_F(MixerTest, CloseAudioFreesEverySound) {
    AudioHandle handle = loadWav(constant(1, 10));
    closeAudio();
    EXPECT_EQ(startSound(handle, PlayOnce, 1), -1);
    EXPECT_EQ(openAudio() == 0 || openAudio() == -1, true);
}

TEST_F(MixerTest, DeviceDrainsTheMixerWhenNotHeld) {
    if (openAudio() != 0) GTEST_SKIP() << "no audio device";
    AudioHandle handle = loadWav(constant(100, 2205));  // 50 ms
    ASSERT_EQ(startSound(handle, PlayOnce, 1), 0);
    holdAudioDevice(false);
    // The device drains in its own time: a loaded machine may take far longer than 50 ms, so
    // the wait gives up only after a minute.
    for (int i = 0; i < 6000 && soundPlaying(handle) == 1; ++i) usleep(10000);
    EXPECT_EQ(soundPlaying(handle), 0);
}

}  // namespace
