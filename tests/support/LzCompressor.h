#pragma once
// Writes LZ blocks: a compressor that finds matches with a hash chain, and a
// code writer for hand-made (also malformed) blocks.

#include <cstddef>
#include <cstdint>
#include <vector>

// How many codes of each kind a block holds.
struct LzCodeCounts {
    size_t literals = 0;
    size_t escapedLiterals = 0;  // the escape byte as E, E
    size_t matchesByForm[4] = {};
    size_t matchesWithLengthByte = 0;
};

// Appends codes to a block; finish() writes the 9-byte header in front.
class LzCodeWriter {
public:
    explicit LzCodeWriter(uint8_t escape) : escape_(escape) {}
    void literal(uint8_t byte);
    // A match of 4..8195 bytes. repeatDistance writes form 3 (no distance
    // bytes; the decoder takes the previous distance + 1); otherwise the
    // smallest distance form is used unless `form` asks for a larger one.
    void match(size_t length, size_t distance, bool repeatDistance = false, int form = -1,
               bool forceLengthByte = false);
    void raw(std::initializer_list<uint8_t> bytes);
    // The block: header with `unpackedSize` (or the size the codes produce) and the codes.
    std::vector<uint8_t> finish(int64_t unpackedSize = -1) const;

    LzCodeCounts counts;
    size_t producedBytes = 0;

private:
    uint8_t escape_;
    std::vector<uint8_t> codes_;
};

class LzCompressor {
public:
    // One block holding `size` bytes. The escape byte is the least frequent byte.
    static std::vector<uint8_t> compress(const uint8_t* data, size_t size,
                                         LzCodeCounts* counts = nullptr);
    static std::vector<uint8_t> compress(const std::vector<uint8_t>& data,
                                         LzCodeCounts* counts = nullptr) {
        return compress(data.data(), data.size(), counts);
    }
};
