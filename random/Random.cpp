#include "random/Random.h"

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TILEFALL_VECTOR_REFILL 1
#else
#define TILEFALL_VECTOR_REFILL 0
#endif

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
    // while word 623 is computed; the vector loops read it as word 624.
    alignas(32) uint32_t stateWords[randomStateSize + 1];
    alignas(32) uint32_t outputWords[randomStateSize];
    int32_t index;
    void (*refill)();  // chosen at every seeding
};

// Before any seeding the buffer reads as given out, so a draw refills an
// all-zero state, which gives zeros.
RandomState randomState = {{}, {}, randomStateSize, nullptr};
RandomRefill refillChoice = RefillByProcessor;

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

// Words [from, to) of the first stretch read words 397 on, not yet replaced.
inline void twistFirstStretch(uint32_t* s, int from, int to) {
    for (int i = from; i < to; ++i) s[i] = twist(s[i], s[i + 1], s[i + shiftDistance]);
}

// Words [from, to) of the second stretch read words 0 on, already replaced;
// word 623 reads the spare word as its following word.
inline void twistSecondStretch(uint32_t* s, int from, int to) {
    for (int i = from; i < to; ++i) s[i] = twist(s[i], s[i + 1], s[i - stretchSplit]);
}

void refillPlain() {
    RandomState& r = randomState;
    uint32_t* s = r.stateWords;
    twistFirstStretch(s, 0, stretchSplit);
    s[randomStateSize] = s[0];
    twistSecondStretch(s, stretchSplit, randomStateSize);
    for (int i = 0; i < randomStateSize; ++i) r.outputWords[i] = temper(s[i]);
    r.index = 0;
}

#if TILEFALL_VECTOR_REFILL

// Four words per step. Each step reads words i + 1 .. i + 4 before it stores
// words i .. i + 3, and the words it reads at distance 397 or -227 lie outside
// the ones it stores, so the order of the plain loop is kept.
__attribute__((target("sse2"))) inline void twistFour(uint32_t* s, int i, const uint32_t* far) {
    const __m128i upper = _mm_set1_epi32(static_cast<int>(upperMask));
    const __m128i lower = _mm_set1_epi32(static_cast<int>(lowerMask));
    const __m128i matrix = _mm_set1_epi32(static_cast<int>(twistMatrix));
    const __m128i one = _mm_set1_epi32(1);
    __m128i word = _mm_load_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
    __m128i other = _mm_loadu_si128(reinterpret_cast<const __m128i*>(far));
    __m128i y = _mm_or_si128(_mm_and_si128(word, upper), _mm_and_si128(next, lower));
    __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(y, one), one);
    __m128i result =
        _mm_xor_si128(_mm_xor_si128(other, _mm_srli_epi32(y, 1)), _mm_and_si128(odd, matrix));
    _mm_store_si128(reinterpret_cast<__m128i*>(s + i), result);
}

__attribute__((target("sse2"))) void refillSse2() {
    RandomState& r = randomState;
    uint32_t* s = r.stateWords;
    int i = 0;
    for (; i + 4 <= stretchSplit; i += 4) twistFour(s, i, s + i + shiftDistance);
    twistFirstStretch(s, i, stretchSplit);
    s[randomStateSize] = s[0];
    // 227 is odd, so the second stretch starts unaligned: one word alone first.
    twistSecondStretch(s, stretchSplit, stretchSplit + 1);
    for (i = stretchSplit + 1; i + 4 <= randomStateSize; i += 4)
        twistFour(s, i, s + i - stretchSplit);
    twistSecondStretch(s, i, randomStateSize);

    const __m128i maskB = _mm_set1_epi32(static_cast<int>(temperingMaskB));
    const __m128i maskC = _mm_set1_epi32(static_cast<int>(temperingMaskC));
    for (i = 0; i < randomStateSize; i += 4) {
        __m128i y = _mm_load_si128(reinterpret_cast<const __m128i*>(s + i));
        y = _mm_xor_si128(y, _mm_srli_epi32(y, 11));
        y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi32(y, 7), maskB));
        y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi32(y, 15), maskC));
        y = _mm_xor_si128(y, _mm_srli_epi32(y, 18));
        _mm_store_si128(reinterpret_cast<__m128i*>(r.outputWords + i), y);
    }
    r.index = 0;
}

// The same with eight words per step.
__attribute__((target("avx2"))) inline void twistEight(uint32_t* s, int i, const uint32_t* far) {
    const __m256i upper = _mm256_set1_epi32(static_cast<int>(upperMask));
    const __m256i lower = _mm256_set1_epi32(static_cast<int>(lowerMask));
    const __m256i matrix = _mm256_set1_epi32(static_cast<int>(twistMatrix));
    const __m256i one = _mm256_set1_epi32(1);
    __m256i word = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 1));
    __m256i other = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(far));
    __m256i y = _mm256_or_si256(_mm256_and_si256(word, upper), _mm256_and_si256(next, lower));
    __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(y, one), one);
    __m256i result = _mm256_xor_si256(_mm256_xor_si256(other, _mm256_srli_epi32(y, 1)),
                                      _mm256_and_si256(odd, matrix));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + i), result);
}

__attribute__((target("avx2"))) void refillAvx2() {
    RandomState& r = randomState;
    uint32_t* s = r.stateWords;
    int i = 0;
    for (; i + 8 <= stretchSplit; i += 8) twistEight(s, i, s + i + shiftDistance);
    twistFirstStretch(s, i, stretchSplit);
    s[randomStateSize] = s[0];
    for (i = stretchSplit; i + 8 <= randomStateSize; i += 8) twistEight(s, i, s + i - stretchSplit);
    twistSecondStretch(s, i, randomStateSize);

    const __m256i maskB = _mm256_set1_epi32(static_cast<int>(temperingMaskB));
    const __m256i maskC = _mm256_set1_epi32(static_cast<int>(temperingMaskC));
    for (i = 0; i < randomStateSize; i += 8) {
        __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(s + i));
        y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 11));
        y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 7), maskB));
        y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 15), maskC));
        y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 18));
        _mm256_store_si256(reinterpret_cast<__m256i*>(r.outputWords + i), y);
    }
    r.index = 0;
}

bool processorRuns(RandomRefill refill) {
    switch (refill) {
        case RefillSse2:
            return __builtin_cpu_supports("sse2");
        case RefillAvx2:
            return __builtin_cpu_supports("avx2");
        default:
            return true;
    }
}

#else

bool processorRuns(RandomRefill refill) {
    return refill == RefillPlain || refill == RefillByProcessor;
}

#endif

RandomRefill resolveRefill() {
    if (refillChoice != RefillByProcessor) return refillChoice;
    if (processorRuns(RefillAvx2)) return RefillAvx2;
    if (processorRuns(RefillSse2)) return RefillSse2;
    return RefillPlain;
}

void (*refillFor(RandomRefill refill))() {
    switch (refill) {
#if TILEFALL_VECTOR_REFILL
        case RefillSse2:
            return refillSse2;
        case RefillAvx2:
            return refillAvx2;
#endif
        default:
            return refillPlain;
    }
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
    r.refill = refillFor(resolveRefill());
    r.refill();
    return 0;
}

uint32_t drawRandomWord() {
    RandomState& r = randomState;
    if (r.index >= randomStateSize) [[unlikely]] {
        if (r.refill == nullptr) r.refill = refillFor(resolveRefill());
        r.refill();
    }
    return r.outputWords[r.index++];
}

int32_t drawRandomInRange(int32_t max) { return mapRandomWordToRange(drawRandomWord(), max); }

bool chooseRandomRefill(RandomRefill refill) {
    if (!processorRuns(refill)) return false;
    refillChoice = refill;
    randomState.refill = refillFor(resolveRefill());
    return true;
}

RandomRefill activeRandomRefill() {
    void (*refill)() =
        randomState.refill != nullptr ? randomState.refill : refillFor(resolveRefill());
#if TILEFALL_VECTOR_REFILL
    if (refill == refillAvx2) return RefillAvx2;
    if (refill == refillSse2) return RefillSse2;
#endif
    return RefillPlain;
}
