/*
 * Writes a 44-byte little-endian RIFF/WAVE header for 16-bit stereo PCM, followed by each float
 * sample clamped to -1..1 and scaled to a signed 16-bit value.
 */
#include "tools/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace tools {

namespace {

// Bytes are emitted lowest first, so the output is little-endian whatever the host's byte order.
void put32(std::ofstream& out, uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}

void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}

}  // namespace

void writeWav(const std::string& path, const std::vector<float>& interleaved, int rate) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path);
    const uint16_t channels = 2, bits = 16;
    const uint32_t dataBytes = uint32_t(interleaved.size()) * 2;
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own 8-byte header: the 4-byte tag, 24 bytes of fmt
    // chunk and 8 bytes of data chunk header make 36.
    put32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate) * channels * bits / 8);
    put16(out, channels * bits / 8);
    put16(out, bits);
    out.write("data", 4);
    put32(out, dataBytes);
    for (float s : interleaved) {
        // For example, 0.5 gives lround(16383.5) = 16384, and -1 gives -32767.
        auto v = int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(out, uint16_t(v));
    }
    if (!out) throw std::runtime_error("write failed: " + path);
}

}  // namespace tools
