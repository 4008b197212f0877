#include <fstream>

#include "kit/GraphicsFixture.h"

namespace {

using GraphicsImageLoadTest = GraphicsFixture;

std::vector<uint8_t> checkerPng(pngwriter::PngKind kind) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) pixels.push_back((x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    return pngwriter::encodePng(pixels, 6, 6, kind);
}

TEST_F(GraphicsImageLoadTest, EveryColourTypeLoadsWithItsColours) {
    for (auto kind : {pngwriter::PngKind::Rgba, pngwriter::PngKind::Rgb, pngwriter::PngKind::Grey,
                      pngwriter::PngKind::Palette}) {
        std::string path = tempPath("checker.png");
        writeBytes(path, checkerPng(kind));
        ImageHandle image = loadImageFile(path.c_str(), 0);
        ASSERT_GE(image, 0) << static_cast<int>(kind);
        fill(0x0000FF);
        drawImage(10, 10, image, 1);
        EXPECT_EQ(pixel(10, 10), 0x000000u);
        EXPECT_EQ(pixel(11, 10), 0xFFFFFFu);
        EXPECT_EQ(pixel(15, 15), 0x000000u);
        EXPECT_EQ(pixel(16, 16), 0x0000FFu);
    }
}

TEST_F(GraphicsImageLoadTest, BadFilesGiveMinusOne) {
    std::vector<uint8_t> good = checkerPng(pngwriter::PngKind::Rgba);
    std::vector<uint32_t> wide(20000, 0xFF000000u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", std::vector<uint8_t>(300, 0x5A)},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"no end", std::vector<uint8_t>(good.begin(), good.end() - 12)},
        {"too wide", pngwriter::encodePng(wide, 20000, 1)},
    };
    // A flipped byte inside the image data breaks its checksum.
    std::vector<uint8_t> flipped = good;
    flipped[flipped.size() - 20] ^= 0xFF;
    cases.push_back({"bad checksum", flipped});
    for (const Case& c : cases) {
        std::string path = tempPath("bad.png");
        writeBytes(path, c.bytes);
        EXPECT_EQ(loadImageFile(path.c_str(), 0), -1) << c.name;
    }
    EXPECT_EQ(loadImageFile(tempPath("missing.png").c_str(), 0), -1);
    EXPECT_EQ(loadImageFile(nullptr, 0), -1);
    // The kit goes on working after the failures.
    std::string path = tempPath("good.png");
    writeBytes(path, good);
    EXPECT_GE(loadImageFile(path.c_str(), 0), 0);
}

TEST(GraphicsWithoutKitTest, OperationsBeforeInitDoNothing) {
    EXPECT_EQ(loadImageFile("x.png", 0), -1);
    EXPECT_EQ(createBlankImage(10, 10, 0), -1);
    EXPECT_EQ(selectDrawTarget(BackBufferTarget), -1);
    EXPECT_EQ(drawImage(0, 0, 0, 1), -1);
    EXPECT_EQ(drawRectangle(0, 0, 10, 10, 0, 1), 0);
    EXPECT_EQ(presentFrame(), -1);
    EXPECT_EQ(readBackBufferPixel(0, 0), 0u);
}

}  // namespace
