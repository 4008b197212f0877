#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AssetTestFiles.h"
#include "layout/AssetLayout.h"

using namespace layout;

namespace {

struct Decoded {
    int channels = 0;
    long rate = 0;
    int64_t reportedFrames = 0;
    std::vector<int16_t> samples;  // interleaved
    int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

Decoded decodeOgg(const std::string& path) {
    OggVorbis_File vf;
    Decoded out;
    if (ov_fopen(path.c_str(), &vf) != 0) return out;
    vorbis_info* vi = ov_info(&vf, -1);
    out.channels = vi->channels;
    out.rate = vi->rate;
    out.reportedFrames = ov_pcm_total(&vf, -1);
    char buffer[8192];
    int section = 0;
    for (;;) {
        long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (n <= 0) break;
        auto* s = reinterpret_cast<const int16_t*>(buffer);
        out.samples.insert(out.samples.end(), s, s + n / 2);
    }
    ov_clear(&vf);
    return out;
}

// The largest step between neighbouring samples that the track takes often (99.9th percentile):
// a seam that jumps further than the music itself would click.
int typicalLargeStep(const Decoded& d, int channel) {
    std::vector<int> steps;
    for (int64_t i = 0; i + 1 < d.frames(); i += 7)
        steps.push_back(std::abs(d.samples[size_t((i + 1) * d.channels + channel)] -
                                 d.samples[size_t(i * d.channels + channel)]));
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
    return steps[steps.size() * 999 / 1000];
}

class MusicTrackTest : public ::testing::TestWithParam<int> {};

TEST_P(MusicTrackTest, DecodesToItsLengthAndLoopsWithoutAJump) {
    const SoundInfo& info = soundInfos[size_t(GetParam())];
    ASSERT_EQ(info.kind, SoundKind::Music);
    Decoded d = decodeOgg(assetPath(info.file));
    ASSERT_EQ(d.channels, 2) << info.file;
    EXPECT_EQ(d.rate, audioRate);
    EXPECT_EQ(d.frames(), d.reportedFrames);
    double seconds = double(d.frames()) / audioRate;
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 90.0);

    auto rms = [&d](int64_t from, int64_t frames) {
        double energy = 0;
        for (int64_t i = from * 2; i < (from + frames) * 2; ++i)
            energy += double(d.samples[size_t(i)]) * d.samples[size_t(i)];
        return std::sqrt(energy / double(frames * 2));
    };
    double level = rms(0, d.frames());
    EXPECT_GT(level, 1500.0) << "nearly silent";
    // The music plays on through the seam: neither end fades out or starts from silence.
    const int64_t tenth = audioRate / 10;
    EXPECT_GT(rms(0, tenth), level / 4);
    EXPECT_GT(rms(d.frames() - tenth, tenth), level / 4);

    for (int ch = 0; ch < 2; ++ch) {
        int last = d.samples[size_t((d.frames() - 1) * 2 + ch)];
        int first = d.samples[size_t(ch)];
        EXPECT_LE(std::abs(last - first), std::max(typicalLargeStep(d, ch), 300))
            << info.file << " channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(AllTracks, MusicTrackTest, ::testing::Range(0, 5));

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(SoundEffectTest, EveryEffectIsAShortClean16BitWave) {
    for (size_t i = 5; i < soundInfos.size(); ++i) {
        const SoundInfo& info = soundInfos[i];
        SCOPED_TRACE(info.file);
        ASSERT_EQ(info.kind, SoundKind::Effect);
        std::ifstream in(assetPath(info.file), std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
        // Walk the chunks for fmt and data.
        size_t at = 12, dataAt = 0, dataSize = 0;
        uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
        uint32_t rate = 0;
        while (at + 8 <= b.size()) {
            std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
            uint32_t size = le32(b, at + 4);
            ASSERT_LE(at + 8 + size, b.size()) << id;
            if (id == "fmt ") {
                format = le16(b, at + 8);
                channels = le16(b, at + 10);
                rate = le32(b, at + 12);
                blockAlign = le16(b, at + 20);
                bits = le16(b, at + 22);
            } else if (id == "data") {
                dataAt = at + 8;
                dataSize = size;
            }
            at += 8 + size + (size & 1);
        }
        EXPECT_EQ(format, 1);
        EXPECT_TRUE(channels == 1 || channels == 2);
        EXPECT_EQ(rate, uint32_t(audioRate));
        EXPECT_EQ(bits, 16);
        EXPECT_EQ(blockAlign, channels * 2);
        ASSERT_GT(dataAt, 0u);
        ASSERT_EQ(dataSize % blockAlign, 0u);
        size_t frames = dataSize / blockAlign;
        double seconds = double(frames) / audioRate;
        EXPECT_GE(seconds, 0.03);
        EXPECT_LE(seconds, 2.0);
        int peak = 0;
        for (size_t s = 0; s < dataSize / 2; ++s)
            peak = std::max(peak, std::abs(int(int16_t(le16(b, dataAt + s * 2)))));
        EXPECT_GT(peak, 8000) << "too quiet";
        // Starts and ends near silence: no click.
        EXPECT_LT(std::abs(int(int16_t(le16(b, dataAt)))), 1000);
        EXPECT_LT(std::abs(int(int16_t(le16(b, dataAt + dataSize - 2)))), 1000);
    }
}

}  // namespace
