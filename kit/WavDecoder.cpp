/*
 * Parses a RIFF WAVE file held in memory into a PcmSound. It walks the chunks within the declared
 * RIFF size, keeping the last format chunk and the first data chunk. It accepts only 8- or 16-bit
 * mono or stereo PCM, and widens every frame into a stereo pair of 16-bit samples. On any failure
 * `out` stays empty and, when `reason` is given, it points at a fixed text.
 */
#include "kit/internal/WavDecoder.h"

#include <cstring>

namespace {

// WAVE fields are little-endian.
uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatExtensible = 0xFFFE;

bool fail(const char** reason, const char* text) {
    if (reason != nullptr) *reason = text;
    return false;
}

}  // namespace

bool decodeWav(const uint8_t* data, size_t size, PcmSound& out, const char** reason) {
    out = PcmSound{};
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0) {
        return fail(reason, "not a RIFF WAVE file");
    }
    // Kept 64-bit so that a declared size near 4 GiB plus the 8-byte header cannot wrap.
    uint64_t riffEnd = uint64_t{read32(data + 4)} + 8;
    if (riffEnd > size) return fail(reason, "file is shorter than its RIFF size");

    const uint8_t* format = nullptr;
    const uint8_t* sampleData = nullptr;
    size_t sampleBytes = 0;
    size_t at = 12;
    while (at + 8 <= riffEnd) {
        const uint8_t* chunk = data + at;
        uint64_t chunkSize = read32(chunk + 4);
        // Written as a subtraction so that it cannot overflow; the loop condition keeps riffEnd -
        // at - 8 from going below zero.
        if (chunkSize > riffEnd - at - 8)
            return fail(reason, "chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16) return fail(reason, "format chunk too short");
            // In the extensible form the real format sits at byte 24 of the chunk body, where the
            // sub-format GUID begins.
            if (read16(chunk + 8) == formatExtensible) {
                // The sub-format GUID starts with the format tag.
                if (chunkSize < 40) return fail(reason, "format chunk too short");
                if (read16(chunk + 8 + 24) != formatPcm) return fail(reason, "not PCM");
            } else if (read16(chunk + 8) != formatPcm) {
                return fail(reason, "not PCM");
            }
            format = chunk + 8;
        } else if (std::memcmp(chunk, "data", 4) == 0 && sampleData == nullptr) {
            sampleData = chunk + 8;
            sampleBytes = static_cast<size_t>(chunkSize);
        }
        // Odd-sized chunks are followed by a pad byte: a 5-byte chunk advances 8 + 5 + 1 = 14.
        at += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
    }
    if (format == nullptr) return fail(reason, "no format chunk");
    if (sampleData == nullptr) return fail(reason, "no data chunk");

    unsigned channels = read16(format + 2);
    uint32_t rate = read32(format + 4);
    unsigned blockAlign = read16(format + 12);
    unsigned bits = read16(format + 14);
    if (channels != 1 && channels != 2) return fail(reason, "only mono and stereo are played");
    if (bits != 8 && bits != 16) return fail(reason, "only 8- and 16-bit samples are played");
    // For stereo 16-bit the block is 2 * 16 / 8 = 4 bytes.
    if (blockAlign != channels * bits / 8)
        return fail(reason, "block size does not fit the format");
    if (rate < 100 || rate > 200000) return fail(reason, "sample rate out of range");

    // A trailing partial frame is dropped: 10 data bytes with 4-byte blocks give 2 frames.
    size_t frames = sampleBytes / blockAlign;
    if (frames == 0) return fail(reason, "no samples");
    out.rate = static_cast<int>(rate);
    out.samples.resize(frames * 2);
    const uint8_t* in = sampleData;
    for (size_t frame = 0; frame < frames; ++frame) {
        int16_t values[2];
        for (unsigned c = 0; c < channels; ++c) {
            if (bits == 8) {
                // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
                values[c] = static_cast<int16_t>((in[0] - 128) * 256);
                in += 1;
            } else {
                // The unsigned 16 bits are taken back as a two's-complement signed sample.
                values[c] = static_cast<int16_t>(read16(in));
                in += 2;
            }
        }
        out.samples[frame * 2] = values[0];
        // For mono, channels - 1 is 0, so both sides get the same sample.
        out.samples[frame * 2 + 1] = values[channels - 1];
    }
    return true;
}
