#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/LzBlockHeader.h"
#include "support/LzCompressor.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Decompresses into a heap buffer of exactly the announced size, so that the
// sanitizer sees any write outside it.
int64_t decompressExact(const Bytes& block, Bytes* out) {
    int64_t size = LzBlockHeader::decompress(block.data(), block.size(), nullptr);
    if (size < 0) return size;
    auto buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(size) + 1);
    int64_t result = LzBlockHeader::decompress(block.data(), block.size(), buffer.get());
    if (out != nullptr && result >= 0) out->assign(buffer.get(), buffer.get() + size);
    return result;
}

Bytes pngLike(size_t size, uint32_t seed) {
    // Rows of slowly changing pixels with noise, like filtered image data.
    std::mt19937 random(seed);
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) {
        data[i] = i < 64
                      ? static_cast<uint8_t>(i)
                      : static_cast<uint8_t>(data[i - 64] + (random() % 7 == 0 ? random() % 5 : 0));
    }
    return data;
}

TEST(LzBlock, CompressorRoundTripsAssortedData) {
    std::mt19937 random(7);
    Bytes noise(5000);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    Bytes allValues(256 * 40);
    for (size_t i = 0; i < allValues.size(); ++i)
        allValues[i] = static_cast<uint8_t>(i * 7 + i / 256);
    std::string text;
    for (int i = 0; i < 300; ++i) text += "the quick brown fox " + std::to_string(i % 17) + "\n";
    const std::vector<Bytes> inputs = {
        {},
        {0x42},
        Bytes(20000, 0),
        noise,
        allValues,  // every byte value occurs: the escape byte must appear as a literal
        Bytes(text.begin(), text.end()),
        pngLike(300000, 3),
    };
    for (size_t k = 0; k < inputs.size(); ++k) {
        Bytes block = LzCompressor::compress(inputs[k]);
        Bytes out;
        ASSERT_EQ(decompressExact(block, &out), static_cast<int64_t>(inputs[k].size())) << k;
        EXPECT_EQ(out, inputs[k]) << "input " << k;
    }
}

TEST(LzBlock, CompressorWritesEveryCodeForm) {
    // Far repeats need two- and three-byte distances; runs with a drifting
    // offset invite repeated distances; long runs need the length byte.
    std::mt19937 random(11);
    Bytes unit(700);
    for (auto& b : unit) b = static_cast<uint8_t>(random());
    Bytes data;
    for (int i = 0; i < 3; ++i) data.insert(data.end(), unit.begin(), unit.end());
    Bytes filler(70000);
    for (auto& b : filler) b = static_cast<uint8_t>(random());
    data.insert(data.end(), filler.begin(), filler.end());
    data.insert(data.end(), unit.begin(), unit.end());
    data.insert(data.end(), filler.begin(), filler.begin() + 300);
    for (int i = 0; i < 40; ++i) {
        data.insert(data.end(), {1, 2, 3, 4, 5, 6, 7, 8});
        data.push_back(static_cast<uint8_t>(i));
    }
    data.insert(data.end(), 9000, 0x33);

    LzCodeCounts counts;
    Bytes block = LzCompressor::compress(data, &counts);
    for (int form = 0; form < 4; ++form) EXPECT_GT(counts.matchesByForm[form], 0u) << form;
    EXPECT_GT(counts.matchesWithLengthByte, 0u);
    EXPECT_GT(counts.escapedLiterals, 0u);
    EXPECT_LT(block.size(), data.size() - 2 * unit.size());
    Bytes out;
    ASSERT_EQ(decompressExact(block, &out), static_cast<int64_t>(data.size()));
    EXPECT_EQ(out, data);
}

// A block whose codes follow a few literals.
Bytes handBlock(uint8_t escape, const std::function<void(LzCodeWriter&)>& codes,
                int64_t unpacked = -1) {
    LzCodeWriter writer(escape);
    codes(writer);
    return writer.finish(unpacked);
}

TEST(LzBlock, DecodesTheCodeTable) {
    struct Case {
        const char* what;
        uint8_t escape;
        std::function<void(LzCodeWriter&)> codes;
        Bytes expected;
    } cases[] = {
        {"escape twice is one escape byte",
         0x41,
         [](LzCodeWriter& w) {
             w.literal('A');
             w.literal('B');
         },
         {'A', 'B'}},
        {"distance 1 length 10 repeats the last byte", 0x00,
         [](LzCodeWriter& w) {
             w.literal('x');
             w.match(10, 1);
         },
         Bytes(11, 'x')},
        {"distance 3 length 8 repeats three bytes",
         0xFF,
         [](LzCodeWriter& w) {
             w.literal(1);
             w.literal(2);
             w.literal(3);
             w.match(8, 3);
         },
         {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}},
        {"repeated distance is the previous + 1, then + 2",
         0xFF,
         [](LzCodeWriter& w) {
             for (uint8_t b = 0; b < 8; ++b) w.literal(b);
             w.match(4, 2);        // 6 7 6 7
             w.match(4, 3, true);  // distance 3: 7 6 7 7? computed below
             w.match(4, 4, true);
         },
         {}},
        {"length byte supplies bits 5 to 12", 0x80,
         [](LzCodeWriter& w) {
             w.literal(9);
             w.match(4 + 33, 1);
         },
         Bytes(38, 9)},
        {"unneeded length byte of zero", 0x80,
         [](LzCodeWriter& w) {
             w.literal(9);
             w.match(5, 1, false, -1, true);
         },
         Bytes(6, 9)},
        {"larger distance forms for small distances",
         0x10,
         [](LzCodeWriter& w) {
             w.literal(5);
             w.literal(6);
             w.match(4, 2, false, 1);
             w.match(4, 2, false, 2);
         },
         {5, 6, 5, 6, 5, 6, 5, 6, 5, 6}},
    };
    for (auto& c : cases) {
        Bytes expected = c.expected;
        if (expected.empty()) {
            // Work the repeated distances out bytewise.
            expected = {0, 1, 2, 3, 4, 5, 6, 7};
            for (size_t distance : {2, 3, 4}) {
                for (int i = 0; i < 4; ++i)
                    expected.push_back(expected[expected.size() - distance]);
            }
        }
        Bytes out;
        ASSERT_EQ(decompressExact(handBlock(c.escape, c.codes), &out),
                  static_cast<int64_t>(expected.size()))
            << c.what;
        EXPECT_EQ(out, expected) << c.what;
    }
}

TEST(LzBlock, CodeBytesAroundTheEscapeStandForTheSameValues) {
    // Escape 0x30: code 0x31 is value 0x30 (length 10, one distance byte);
    // code 0x2F is taken as it is (length 9, length byte, repeated distance).
    Bytes block = {20, 0, 0, 0, 16, 0, 0, 0, 0x30, 'a', 0x30, 0x31, 0x00, 0x30, 0x2F, 0x00};
    Bytes out;
    ASSERT_EQ(decompressExact(block, &out), 20);
    EXPECT_EQ(out, Bytes(20, 'a'));
}

TEST(LzBlock, LargestLengthIs8195) {
    Bytes block = handBlock(0x00, [](LzCodeWriter& w) {
        w.literal(7);
        w.match(8195, 1);
    });
    EXPECT_EQ(block[10], 0x00);
    EXPECT_EQ(block[11],
              0xFD);  // value 0xFC (low length bits all ones, length byte), shifted past E
    EXPECT_EQ(block[12], 0xFF);
    Bytes out;
    ASSERT_EQ(decompressExact(block, &out), 8196);
    EXPECT_EQ(out, Bytes(8196, 7));
}

TEST(LzBlock, SizeQueryAndEmptyBlock) {
    Bytes block = {0x34, 0x12, 0, 0, 9, 0, 0, 0, 0xAB};
    EXPECT_EQ(LzBlockHeader::decompress(block.data(), block.size(), nullptr), 0x1234);
    uint8_t untouched[4] = {1, 2, 3, 4};
    EXPECT_EQ(LzBlockHeader::decompress(block.data(), block.size(), untouched), 0x1234);
    EXPECT_EQ(untouched[0], 1);
}

TEST(LzBlock, RejectsMalformedBlocksWithoutWritingOutside) {
    struct Case {
        const char* what;
        Bytes block;
    } cases[] = {
        {"match before the output's start", handBlock(
                                                0xFF,
                                                [](LzCodeWriter& w) {
                                                    w.literal(1);
                                                    w.match(4, 2);
                                                },
                                                5)},
        {"output beyond its size", handBlock(
                                       0xFF,
                                       [](LzCodeWriter& w) {
                                           w.literal(1);
                                           w.match(40, 1);
                                       },
                                       20)},
        {"literal beyond its size", handBlock(
                                        0xFF,
                                        [](LzCodeWriter& w) {
                                            w.literal(1);
                                            w.literal(2);
                                        },
                                        1)},
        {"escaped literal beyond its size", handBlock(
                                                0x02,
                                                [](LzCodeWriter& w) {
                                                    w.literal(1);
                                                    w.literal(2);
                                                },
                                                1)},
        {"repeated distance with no earlier match", handBlock(
                                                        0xFF,
                                                        [](LzCodeWriter& w) {
                                                            w.literal(1);
                                                            w.literal(2);
                                                            w.match(4, 2, true);
                                                        },
                                                        6)},
        {"escape as the last code byte", handBlock(
                                             0xFF,
                                             [](LzCodeWriter& w) {
                                                 w.literal(1);
                                                 w.raw({0xFF});
                                             },
                                             1)},
        {"length byte past the end", handBlock(
                                         0xFF,
                                         [](LzCodeWriter& w) {
                                             w.literal(1);
                                             w.raw({0xFF, 0x04});
                                         },
                                         40)},
        {"distance bytes past the end", handBlock(
                                            0xFF,
                                            [](LzCodeWriter& w) {
                                                w.literal(1);
                                                w.raw({0xFF, 0x02, 0x00});
                                            },
                                            40)},
        {"output short of its size", handBlock(
                                         0xFF, [](LzCodeWriter& w) { w.literal(1); }, 2)},
        {"block size below its header", {1, 0, 0, 0, 8, 0, 0, 0, 0xFF}},
        {"block size beyond the bytes at hand", {1, 0, 0, 0, 12, 0, 0, 0, 0xFF, 'a'}},
        {"header cut short", {1, 0, 0, 0, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decompressExact(c.block, nullptr), LzBadBlock) << c.what;
    }
}

// A whole, valid block offered with fewer bytes than its size names is refused, also when the
// bytes beyond would decode: the reader never looks past what it was given.
TEST(LzBlock, ABlockReachingPastTheBytesAtHandIsRefused) {
    const Bytes block = {1, 0, 0, 0, 10, 0, 0, 0, 0xFF, 'a'};
    uint8_t out[1] = {0};
    ASSERT_EQ(LzBlockHeader::decompress(block.data(), block.size(), out), 1);
    EXPECT_EQ(out[0], 'a');
    LzBlockHeader header;
    EXPECT_FALSE(LzBlockHeader::read(block.data(), block.size() - 1, &header));
    EXPECT_EQ(LzBlockHeader::decompress(block.data(), block.size() - 1, nullptr), LzBadBlock);
    out[0] = 0;
    EXPECT_EQ(LzBlockHeader::decompress(block.data(), block.size() - 1, out), LzBadBlock);
    EXPECT_EQ(out[0], 0);
}

}  // namespace
