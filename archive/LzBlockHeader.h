#pragma once
// One LZ block: a 9-byte header followed by literal and match codes.

#include <cstddef>
#include <cstdint>

// The answer of a decompression of a block that is cut short or malformed.
inline constexpr int64_t LzBadBlock = -1;

struct LzBlockHeader {
    static constexpr size_t Size = 9;
    uint32_t blockUnpackedSize;
    uint32_t blockSize;  // the whole block, these 9 bytes included
    uint8_t escapeByte;

    // Reads the header of a block of which `available` bytes are at hand; false
    // when the header does not fit or its BlockSize does not.
    static bool read(const void* block, size_t available, LzBlockHeader* out);

    // Decompresses the block into `destination`, which holds BlockUnpackedSize
    // bytes, and answers BlockUnpackedSize; with a null destination, or a block
    // without codes, only answers the size. A malformed block (a match reaching before the output's
    // start, output beyond or short of its size, codes past the block's end, a repeated-distance
    // match with no earlier match) answers LzBadBlock, having written nothing outside the
    // destination.
    static int64_t decompress(const void* block, size_t available, void* destination);
};
