#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>

#include "kit/GraphicsFixture.h"
#include "kit/internal/ImagePng.h"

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
    std::vector<uint32_t> line(4097, 0xFF000000u);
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
        {"too wide", pngwriter::encodePng(line, 4097, 1)},
        {"too tall", pngwriter::encodePng(line, 1, 4097)},
    };
    // A flipped byte inside the image data breaks its checksum (at(): GCC 12 at -O3 cannot see
    // that the file is that long).
    std::vector<uint8_t> flipped = good;
    flipped.at(flipped.size() - 20) ^= 0xFF;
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
    // The largest side accepted.
    line.pop_back();
    writeBytes(path, pngwriter::encodePng(line, 4096, 1));
    EXPECT_GE(loadImageFile(path.c_str(), 0), 0);
}

// A PNG whose header declares another size (its checksum made right), its data unchanged.
std::vector<uint8_t> declaringSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    uint32_t crc = static_cast<uint32_t>(::crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// How far decoding raises the peak of resident memory, in MiB, measured in a child process so
// that earlier peaks of this one hide nothing; -1 when the child does not report.
double decodingPeakGrowth(const std::vector<uint8_t>& bytes, bool& decoded) {
    int report[2];
    if (::pipe(report) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        DecodedImage image;
        std::string error;
        double result[2] = {0, decodePng(bytes.data(), bytes.size(), image, error) ? 1.0 : 0.0};
        ::getrusage(RUSAGE_SELF, &after);
        result[0] = (after.ru_maxrss - before.ru_maxrss) / 1024.0;
        ::_exit(::write(report[1], result, sizeof result) == sizeof result ? 0 : 1);
    }
    ::close(report[1]);
    double result[2] = {-1, 0};
    bool read = ::read(report[0], result, sizeof result) == sizeof result;
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    decoded = result[1] == 1.0;
    return read ? result[0] : -1;
}

TEST(ImagePngTest, APictureCostsOnlyOnceAndAFailedOneNextToNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
        double mostMiB;  // a 2048x2048 picture holds 16 MiB of pixels
    };
    std::vector<uint8_t> dot = pngwriter::encodePng({0xFF000000u}, 1, 1);
    const Case cases[] = {
        {"whole picture",
         pngwriter::encodePng(std::vector<uint32_t>(2048 * 2048, 0xFF102030u), 2048, 2048), true,
         24},
        {"data of one pixel under a header of 4096x4096", declaringSize(dot, 4096, 4096), false,
         12},
        {"data of one pixel under a header of 16384x16384", declaringSize(dot, 16384, 16384), false,
         4},
    };
    for (const Case& c : cases) {
        bool decoded = false;
        double growth = decodingPeakGrowth(c.bytes, decoded);
        EXPECT_EQ(decoded, c.decodes) << c.what;
        EXPECT_GE(growth, 0) << c.what;
        EXPECT_LT(growth, c.mostMiB) << c.what;
    }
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
