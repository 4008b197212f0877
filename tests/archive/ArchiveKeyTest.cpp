#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "archive/ArchiveKey.h"
#include "archive/ArchiveLookupName.h"

namespace {

using Bytes = std::array<uint8_t, 12>;

TEST(ArchiveKey, DerivesTheFixedKeys) {
    // Pinned: archives given to the game must have been scrambled with these.
    EXPECT_EQ(DefaultArchiveKey.bytes,
              (Bytes{0x55, 0xAA, 0x96, 0x55, 0x55, 0x3C, 0x55, 0xAA, 0x55, 0xF4, 0x69, 0xDB}));
    // The game's key string as a literal: the build setting may name another.
    EXPECT_EQ(ArchiveKey::derive("pkPlay4826").bytes,
              (Bytes{0x8F, 0xB6, 0x6C, 0x39, 0x9E, 0xEF, 0xCB, 0xF8, 0x91, 0x68, 0xC4, 0x1A}));
    Bytes fallback;
    fallback.fill(FallbackKeyByte);
    EXPECT_EQ(FallbackArchiveKey.bytes, fallback);
}

TEST(ArchiveKey, RepeatsShortStringsAndCutsLongOnes) {
    struct Case {
        const char* key;
        const char* same;
    } cases[] = {
        {"abcde", "abcdeabcdeab"},             // 5 characters repeat from the start
        {"ABCDEFGHIJKL", "ABCDEFGHIJKLMNOP"},  // 12 used as they are, later ones ignored
        {"ABCDEFGHIJKL", "ABCDEFGHIJKLM"},     // 13
        {"z", "zzzzzzzzzzzz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArchiveKey::derive(c.key), ArchiveKey::derive(c.same)) << c.key;
    }
    EXPECT_NE(ArchiveKey::derive("abcde"), ArchiveKey::derive("abcdf"));
    EXPECT_EQ(ArchiveKey::derive(""), DefaultArchiveKey);
}

TEST(ArchiveKey, ApplyIsPositionKeyedAtEveryPhaseAndLength) {
    const ArchiveKey key = ArchiveKey::derive("pkPlay4826");
    std::vector<uint8_t> plain(70);
    std::iota(plain.begin(), plain.end(), 1);
    for (uint64_t position : {0ull, 1ull, 11ull, 12ull, 13ull, 1000003ull}) {
        for (size_t length : {0u, 1u, 11u, 12u, 13u, 23u, 24u, 25u, 47u, 70u}) {
            std::vector<uint8_t> buffer(plain.begin(), plain.begin() + length);
            ArchiveKey::apply(length, buffer.data(), position, key);
            for (size_t i = 0; i < length; ++i) {
                ASSERT_EQ(buffer[i], plain[i] ^ key.bytes[(position + i) % 12])
                    << "position " << position << " length " << length << " byte " << i;
            }
            ArchiveKey::apply(length, buffer.data(), position, key);
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), plain.begin()));
        }
    }
}

TEST(ArchiveLookupName, UpperCasesPadsAndSums) {
    struct Case {
        const char* text;
        const char* name;  // stored bytes before the padding
        uint16_t words;
        size_t taken;
    } cases[] = {
        {"", "", 1, 0},
        {"abc", "ABC", 1, 3},
        {"data", "DATA", 2, 4},  // a multiple of 4 gets four zero bytes
        {"bgm/01.ogg", "BGM", 1, 3},
        {"Se\\x", "SE", 1, 2},
        {"\x83\x5c/x", "\x83\x5c", 1, 2},  // the second byte of a pair is no separator
        {"\x83\x61", "\x83\x61", 1, 2},    // nor upper-cased
        {"a\x83", "A\x83", 1, 2},          // a lead byte never takes the terminating zero
    };
    for (const Case& c : cases) {
        ArchiveLookupName name;
        size_t length = 0;
        EXPECT_EQ(name.set(c.text, &length), c.taken) << c.text;
        EXPECT_EQ(length, c.taken);
        EXPECT_EQ(name.words, c.words) << c.text;
        size_t n = std::strlen(c.name);
        EXPECT_EQ(std::memcmp(name.name, c.name, n), 0) << c.text;
        for (size_t i = n; i < name.words * 4u; ++i) EXPECT_EQ(name.name[i], 0) << c.text;
        uint16_t sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c.name[i]));
        EXPECT_EQ(name.sum, sum) << c.text;
    }
}

TEST(ArchiveLookupName, OverLongComponentMatchesNothingAndStaysInBounds) {
    std::string longName(5000, 'a');
    ArchiveLookupName name;
    EXPECT_EQ(name.set(longName.c_str()), longName.size());
    EXPECT_TRUE(name.overLong);
    EXPECT_FALSE(name.matches(name.words, name.sum, name.name));
}

// The longest name kept still ends in a zero byte within the buffer; one byte more is too long.
TEST(ArchiveLookupName, TheLongestNameKeptStillEndsInAZero) {
    struct Case {
        size_t length;
        bool overLong;
    };
    for (const Case c : {Case{MaxLookupNameBytes - 1, false}, Case{MaxLookupNameBytes, true}}) {
        const std::string text(c.length, 'b');
        ArchiveLookupName name;
        EXPECT_EQ(name.set(text.c_str()), c.length);
        EXPECT_EQ(name.overLong, c.overLong) << c.length;
        EXPECT_EQ(name.words, MaxLookupNameBytes / 4) << c.length;
        EXPECT_EQ(name.name[MaxLookupNameBytes - 1], 0) << c.length;
    }
}

}  // namespace
