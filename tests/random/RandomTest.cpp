#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>
#include <vector>

#include "random/Random.h"

namespace {

// The standard engine shares the recurrence and the tempering but seeds
// differently; loaded with the state of the old two-step seeding it must give
// the same stream, refills included.
std::mt19937 standardEngineSeededLikeOurs(int32_t seed) {
    uint32_t s = static_cast<uint32_t>(seed);
    std::stringstream state;
    for (int i = 0; i < 624; ++i) {
        uint32_t high = s & 0xFFFF0000u;
        s = 69069u * s + 1u;
        state << (high | (s >> 16)) << ' ';
        s = 69069u * s + 1u;
    }
    state << 624;  // every word given out: the next draw refills
    std::mt19937 engine;
    state >> engine;
    return engine;
}

std::vector<uint32_t> drawWords(int32_t seed, int count) {
    seedRandom(seed);
    std::vector<uint32_t> words(count);
    for (uint32_t& word : words) word = drawRandomWord();
    return words;
}

const int32_t sampleSeeds[] = {4357, 0, 1, -1, INT_MIN, INT_MAX, -1433609570, 0x54535331, 19980101};

TEST(RandomTest, Seed4357GivesTheReferenceVectors) {
    seedRandom(4357);
    EXPECT_EQ(drawRandomWord(), 0xAAE64AC3u);
    EXPECT_EQ(drawRandomWord(), 0x5E7C47DAu);
    EXPECT_EQ(drawRandomWord(), 0xB98E8121u);

    seedRandom(4357);
    std::vector<int32_t> colours;
    for (int i = 0; i < 10; ++i) colours.push_back(drawRandomInRange(5));
    EXPECT_EQ(colours, (std::vector<int32_t>{4, 2, 4, 4, 3, 4, 1, 5, 0, 5}));

    seedRandom(4357);
    EXPECT_EQ(drawRandomInRange(0x7FFFFFFF), -1433609570);
}

TEST(RandomTest, FollowsTheStandardRecurrenceThroughSeveralRefills) {
    // 3 * 624 + 5 draws cross the 625th draw and two more refills.
    for (int32_t seed : sampleSeeds) {
        std::mt19937 reference = standardEngineSeededLikeOurs(seed);
        std::vector<uint32_t> ours = drawWords(seed, 3 * 624 + 5);
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i], reference()) << "seed " << seed << " draw " << i + 1;
        }
    }
}

TEST(RandomTest, ReseedingRestartsTheSequenceWhateverWasDrawn) {
    std::vector<uint32_t> first = drawWords(-5, 700);
    for (int i = 0; i < 1000; ++i) drawRandomWord();
    EXPECT_EQ(drawWords(-5, 700), first);
}

TEST(RandomRangeTest, MapsAWordOntoItsBand) {
    struct Case {
        uint32_t word;
        int32_t max;
        int32_t expected;
    };
    const Case cases[] = {
        {0x00000000u, 0, 0},
        {0xFFFFFFFFu, 0, 0},
        {0x12345678u, 255, 0x12},
        {0xFFFFFFFFu, 255, 255},
        {0x12345678u, 0x7FFF, 0x12345678 >> 17},
        {0xFFFFFFFFu, 0x7FFF, 0x7FFF},
        {0x80000000u, 5, 3},  // a band of the multiply-high, not word mod 6 (which is 2)
        {0xFFFFFFFFu, 5, 5},
        {0x2AAAAAAAu, 5, 0},
        {0x2AAAAAABu, 5, 1},
        // max + 1 wraps to -2^31: the result is -ceil(word / 2)
        {0x00000000u, 0x7FFFFFFF, 0},
        {0x00000001u, 0x7FFFFFFF, -1},
        {0x00000002u, 0x7FFFFFFF, -1},
        {0x00000003u, 0x7FFFFFFF, -2},
        {0x00000004u, 0x7FFFFFFF, -2},
        {0xFFFFFFFFu, 0x7FFFFFFF, INT_MIN},
        {0xFFFFFFFFu, 0x7FFFFFFE, 0x7FFFFFFE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapRandomWordToRange(c.word, c.max), c.expected)
            << std::hex << "word " << c.word << " max " << c.max;
    }

    seedRandom(77);
    for (int i = 0; i < 2000; ++i) {
        uint32_t word = drawRandomWord();
        ASSERT_EQ(mapRandomWordToRange(word, 255), static_cast<int32_t>(word >> 24));
        ASSERT_EQ(mapRandomWordToRange(word, 0x7FFF), static_cast<int32_t>(word >> 17));
    }
}

TEST(RandomRangeTest, EveryRangedDrawConsumesOneWord) {
    seedRandom(4357);
    EXPECT_EQ(drawRandomInRange(0), 0);
    EXPECT_EQ(drawRandomInRange(255), 0x5E);
    EXPECT_EQ(drawRandomWord(), 0xB98E8121u);
}

}  // namespace
