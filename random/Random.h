#pragma once
// The program's one pseudo-random generator: MT19937 seeded as in its 1998
// reference code. Replays and the save file's scrambling depend on every value
// and on the order of the draws.

#include <cstdint>

constexpr int randomStateSize = 624;

// Replaces the whole state with one derived from the seed (its 32-bit pattern)
// and refills the output buffer at once. Always 0.
int32_t seedRandom(int32_t seed);
// The next output word; refills first when all 624 have been given out.
uint32_t drawRandomWord();
// One draw mapped onto 0..max with mapRandomWordToRange.
int32_t drawRandomInRange(int32_t max);

// The upper 32 bits of word times (max + 1), max + 1 taken in 32-bit signed
// arithmetic: 0..max for 0 <= max < 0x7FFFFFFF, and -ceil(word / 2) for
// max = 0x7FFFFFFF, where max + 1 wraps to -2^31.
constexpr int32_t mapRandomWordToRange(uint32_t word, int32_t max) {
    int64_t range = static_cast<int32_t>(static_cast<uint32_t>(max) + 1u);
    uint64_t product = static_cast<uint64_t>(range * static_cast<int64_t>(word));
    return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
}
