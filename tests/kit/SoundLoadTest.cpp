#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/KitLog.h"
#include "kit/Sound.h"
#include "kit/internal/KitParts.h"
#include "kit/internal/OggDecoder.h"
#include "kit/internal/WavDecoder.h"
#include "kit/testing/SoundTesting.h"
#include "support/AudioWriter.h"

namespace {

std::vector<float> sine(int channels, int frames, double hz, int rate) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            samples.push_back(float(0.5 * std::sin(2 * M_PI * hz * i / rate + c)));
        }
    }
    return samples;
}

class SoundLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        char start[PATH_MAX];
        ASSERT_NE(::getcwd(start, sizeof(start)), nullptr);
        start_ = start;
        char pattern[] = "/tmp/soundloadXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // The kit's log goes to the working directory.
        ASSERT_EQ(::chdir(folder_.c_str()), 0);
        holdAudioDevice(true);
    }
    void TearDown() override {
        closeAudio();
        holdAudioDevice(false);
        setLogFileEnabled(1);
        EXPECT_EQ(::chdir(start_.c_str()), 0);
        std::filesystem::remove_all(folder_);
    }
    AudioHandle load(const std::string& name, const std::vector<uint8_t>& bytes) {
        writeBytes(name, bytes);
        return loadSoundFile(name.c_str(), 3, -1);
    }
    std::string log() const {
        std::ifstream in(folder_ + "/Log.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Frames a sound played once gives before it stops.
    size_t playedFrames(AudioHandle handle, size_t limit) {
        std::vector<int16_t> frame(2);
        size_t frames = 0;
        while (soundPlaying(handle) == 1 && frames < limit) {
            pullMixedFrames(frame.data(), 1);
            ++frames;
        }
        return frames;
    }

    std::string start_;
    std::string folder_;
};

TEST_F(SoundLoadTest, DecodesWavFormats) {
    struct Case {
        int channels, bits, rate;
        std::vector<int> samples;
        std::vector<int16_t> stereo;
    } cases[] = {
        {1, 16, 44100, {1000, -2000, 32767}, {1000, 1000, -2000, -2000, 32767, 32767}},
        {2, 16, 22050, {1, -1, -32768, 5}, {1, -1, -32768, 5}},
        {1, 8, 8000, {128, 138, 0, 255}, {0, 0, 2560, 2560, -32768, -32768, 32512, 32512}},
        {2, 8, 48000, {118, 255, 128, 128}, {-2560, 32512, 0, 0}},
        {1, 16, 11025, {7, 8, 9}, {7, 7, 8, 8, 9, 9}},  // odd data size: padded chunk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channels << " ch " << c.bits << " bit");
        std::vector<uint8_t> file = makeWav(c.channels, c.bits, c.rate, c.samples);
        PcmSound sound;
        const char* reason = nullptr;
        ASSERT_TRUE(decodeWav(file.data(), file.size(), sound, &reason)) << reason;
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.samples, c.stereo);
    }
}

TEST_F(SoundLoadTest, SkipsUnknownChunksAndUsesWholeFrames) {
    std::vector<uint8_t> file = makeWav(2, 16, 44100, {1, 2, 3, 4});
    // A "LIST" chunk of 3 bytes (padded to 4) before "fmt ", and a stray byte in the data.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    file.insert(file.begin() + 12, list.begin(), list.end());
    file[40 + 12] += 1;  // data size 8 -> 9
    file.push_back(0x55);
    file[4] += uint8_t(list.size() + 1);
    PcmSound sound;
    const char* reason = nullptr;
    ASSERT_TRUE(decodeWav(file.data(), file.size(), sound, &reason)) << reason;
    EXPECT_EQ(sound.samples, (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST_F(SoundLoadTest, RejectsBadWav) {
    const std::vector<uint8_t> good = makeWav(1, 16, 44100, {1, 2, 3, 4});
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> file = good;
        std::copy(bytes.begin(), bytes.end(), file.begin() + at);
        return file;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"only the magic", {'R', 'I', 'F', 'F'}},
        {"not WAVE", with(8, {'A', 'V', 'I', ' '})},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"RIFF size past the end", with(4, {0xF0, 0xFF, 0xFF, 0xFF})},
        {"data size past the end", with(40, {0xF0, 0xFF, 0xFF, 0x7F})},
        {"fmt size past the end", with(16, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"fmt too short", with(16, {8, 0, 0, 0})},
        {"no fmt", with(12, {'f', 'm', 'x', ' '})},
        {"no data", with(36, {'d', 'a', 't', 'x'})},
        {"float samples", with(20, {3, 0})},
        {"24-bit", with(34, {24, 0})},
        {"three channels", with(22, {3, 0})},
        {"block size wrong", with(32, {4, 0})},
        {"rate zero", with(24, {0, 0, 0, 0})},
        {"no frames", with(40, {1, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcmSound sound;
        const char* reason = nullptr;
        EXPECT_FALSE(decodeWav(c.file.data(), c.file.size(), sound, &reason));
        EXPECT_NE(reason, nullptr);
        size_t logged = log().size();
        EXPECT_EQ(load("bad.wav", c.file), -1);
        EXPECT_NE(log().find("bad.wav", logged), std::string::npos) << "a log line";
    }
}

TEST_F(SoundLoadTest, MissingFileGivesMinusOneAndALogLine) {
    EXPECT_EQ(loadSoundFile("missing.ogg", 3, -1), -1);
    EXPECT_EQ(loadSoundFile(nullptr, 3, -1), -1);
    EXPECT_NE(log().find("missing.ogg"), std::string::npos);

    setLogFileEnabled(0);
    std::filesystem::remove(folder_ + "/Log.txt");
    EXPECT_EQ(loadSoundFile("other.wav", 3, -1), -1);
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/Log.txt"));
}

TEST_F(SoundLoadTest, OggPlaysItsExactLengthAtItsOwnRate) {
    struct Case {
        int channels, rate, frames;
        size_t played;
    } cases[] = {
        {2, 44100, 11025, 11025},
        {1, 22050, 3000, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channels << " ch " << c.rate);
        AudioHandle handle =
            load("sound.ogg",
                 makeOggVorbis(c.channels, c.rate, sine(c.channels, c.frames, 440, c.rate)));
        ASSERT_NE(handle, -1);
        ASSERT_EQ(startSound(handle, PlayOnce, 1), 0);
        std::vector<int16_t> first(2 * 4000);
        pullMixedFrames(first.data(), 4000);
        double energy = 0;
        for (int16_t s : first) energy += double(s) * s;
        double rms = std::sqrt(energy / first.size());
        EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0) * 32768, 3000) << "a sine at half scale";
        EXPECT_EQ(4000 + playedFrames(handle, 100000), c.played);
    }
}

TEST_F(SoundLoadTest, RejectsBadOgg) {
    const std::vector<uint8_t> good = makeOggVorbis(2, 44100, sine(2, 8000, 300, 44100));
    std::vector<uint8_t> garbage(5000);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 31 + 7);
    std::vector<uint8_t> oggGarbage = garbage;
    std::copy_n("OggS", 4, oggGarbage.begin());
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"only the capture pattern", {'O', 'g', 'g', 'S'}},
        {"garbage", garbage},
        {"garbage behind the capture pattern", oggGarbage},
        {"cut in the first page", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"cut after the first page", std::vector<uint8_t>(good.begin(), good.begin() + 58)},
        {"cut in the setup header", std::vector<uint8_t>(good.begin(), good.begin() + 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OggDecoder decoder;
        const char* reason = nullptr;
        EXPECT_FALSE(decoder.open(FileBytes(c.file.begin(), c.file.end()), &reason));
        EXPECT_NE(reason, nullptr);
        size_t logged = log().size();
        EXPECT_EQ(load("bad.ogg", c.file), -1);
        EXPECT_NE(log().find("bad.ogg", logged), std::string::npos) << "a log line";
    }
}

TEST_F(SoundLoadTest, DamagedOggAudioPlaysWithoutHanging) {
    const std::vector<uint8_t> good = makeOggVorbis(2, 44100, sine(2, 44100, 300, 44100));
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() * 3 / 4);
    std::vector<uint8_t> scrambled = good;
    for (size_t i = scrambled.size() / 3; i < scrambled.size(); i += 97) scrambled[i] ^= 0x5A;
    for (const auto& file : {cut, scrambled}) {
        AudioHandle handle = load("damaged.ogg", file);
        if (handle == -1) continue;  // refused at load is as good
        ASSERT_EQ(startSound(handle, PlayOnce, 1), 0);
        EXPECT_LE(playedFrames(handle, 200000), 44100u);
        ASSERT_EQ(startSound(handle, PlayLoop, 1), 0);
        std::vector<int16_t> frames(2 * 100000);
        pullMixedFrames(frames.data(), 100000);
        EXPECT_EQ(soundPlaying(handle), 1);
    }
}

}  // namespace
