#pragma once
// WAV effects, decoded whole when they are loaded.

#include <cstddef>
#include <cstdint>
#include <vector>

// Decoded sound: interleaved stereo 16-bit frames at the file's own rate.
struct PcmSound {
    int rate = 0;
    std::vector<int16_t> samples;  // left, right, left, right, ...

    size_t frameCount() const { return samples.size() / 2; }
};

// Decodes an uncompressed PCM WAV (8- or 16-bit, mono or stereo, any rate from
// 100 to 200000 Hz). False, with a short reason, for anything else, for chunk
// sizes that run past the file and for a sound without frames.
bool decodeWav(const uint8_t* data, size_t size, PcmSound& out, const char** reason);
