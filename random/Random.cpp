#include "random/Random.h"

namespace {

constexpr int stretchSplit = 227;  // randomStateSize - 397
constexpr int shiftDistance = 397;
constexpr uint32_t upperMask = 0x80000000u;
constexpr uint32_t lowerMask = 0x7FFFFFFFu;
constexpr uint32_t twistMatrix = 0x9908B0DFu;
constexpr uint32_t temperingMaskB = 0x9D2C5680u;
constexpr uint32_t temperingMaskC = 0xEFC60000u;

struct RandomState {
    // The 624 state words, then a spare word holding a copy of the new word 0
    // while word 623 is computed.
    uint32_t stateWords[randomStateSize + 1];
    uint32_t outputWords[randomStateSize];
    int32_t index;
};

// Before any seeding the buffer reads as given out, so a draw refills an
// all-zero state, which gives zeros.
RandomState randomState = {{}, {}, randomStateSize};

inline uint32_t twist(uint32_t word, uint32_t next, uint32_t far) {
    uint32_t y = (word & upperMask) | (next & lowerMask);
    return far ^ (y >> 1) ^ ((y & 1u) ? twistMatrix : 0u);
}

inline uint32_t temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & temperingMaskB;
    y ^= (y << 15) & temperingMaskC;
    y ^= y >> 18;
    return y;
}

// One pass of the recurrence, then all 624 words tempered at once.
void refillRandomBuffer() {
    RandomState& r = randomState;
    uint32_t* s = r.stateWords;
    // Words 0..226 read words 397 on, not yet replaced.
    for (int i = 0; i < stretchSplit; ++i) s[i] = twist(s[i], s[i + 1], s[i + shiftDistance]);
    s[randomStateSize] = s[0];
    // Words 227..623 read words 0 on, already replaced; word 623 reads the
    // spare word as its following word.
    for (int i = stretchSplit; i < randomStateSize; ++i)
        s[i] = twist(s[i], s[i + 1], s[i - stretchSplit]);
    for (int i = 0; i < randomStateSize; ++i) r.outputWords[i] = temper(s[i]);
    r.index = 0;
}

}  // namespace

int32_t seedRandom(int32_t seed) {
    RandomState& r = randomState;
    uint32_t s = static_cast<uint32_t>(seed);
    for (int i = 0; i < randomStateSize; ++i) {
        uint32_t high = s & 0xFFFF0000u;
        s = 69069u * s + 1u;
        r.stateWords[i] = high | (s >> 16);
        s = 69069u * s + 1u;
    }
    refillRandomBuffer();
    return 0;
}

uint32_t drawRandomWord() {
    RandomState& r = randomState;
    if (r.index >= randomStateSize) [[unlikely]]
        refillRandomBuffer();
    return r.outputWords[r.index++];
}

int32_t drawRandomInRange(int32_t max) { return mapRandomWordToRange(drawRandomWord(), max); }
