#pragma once
// A headless kit on the software renderer, with helpers to make images and probe pixels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/Graphics.h"
#include "kit/Kit.h"
#include "kit/testing/GraphicsTesting.h"
#include "kit/testing/KitTesting.h"
#include "support/PngWriter.h"

class GraphicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ChangeWindowMode(1);
        setWindowTitle(("kit test " + std::to_string(::getpid())).c_str());
        setTestBackBuffer(backBuffer);
        ASSERT_EQ(initKit(), 0);
        // Headless, the kit chooses its own surface.
        ASSERT_EQ(backBufferIsKitSurface(), backBuffer == TestBackBuffer::Chosen);
        ASSERT_EQ(selectDrawTarget(BackBufferTarget), 0);
        fill(0x000000);
    }
    void TearDown() override {
        shutdownKit();
        setTestBackBuffer(TestBackBuffer::Chosen);
        clearTestInput();
        clearTestClock();
        clearTestDateTime();
        std::filesystem::remove_all(tempFolder());
    }

    // Covers the whole back buffer with an opaque colour, whatever the drawing state.
    static void fill(RgbColour colour) {
        setBlending(BlendNone, 0);
        setBrightness(255, 255, 255);
        setClipRect(0, 0, 640, 480);
        drawRectangle(0, 0, 640, 480, colour, 1);
    }

    // Writes a PNG of the given pixels (0xAARRGGBB) and loads it.
    ImageHandle makeImage(int width, int height, const std::function<uint32_t(int, int)>& pixel,
                          pngwriter::PngKind kind = pngwriter::PngKind::Rgba) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(pixel(x, y));
        std::string path = tempPath("image.png");
        writeBytes(path, pngwriter::encodePng(pixels, width, height, kind));
        return loadImageFile(path.c_str(), 0);
    }

    ImageHandle solidImage(int width, int height, uint32_t argb) {
        return makeImage(width, height, [argb](int, int) { return argb; });
    }

    // A file in this process's own temporary folder, which TearDown removes.
    static std::string tempPath(const std::string& name) {
        std::filesystem::create_directories(tempFolder());
        return (tempFolder() / name).string();
    }
    static std::filesystem::path tempFolder() {
        return std::filesystem::path(::testing::TempDir()) /
               ("kitgfx-" + std::to_string(::getpid()));
    }

    static uint32_t pixel(int x, int y) { return readBackBufferPixel(x, y); }
    // The back buffer's pixels, row by row, as 0x00RRGGBB.
    static std::vector<uint32_t> screen() {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        readBackBuffer(pixels, width, height);
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    // The drawing state a fresh kit starts with: no blending, full brightness, no filter, the
    // whole screen drawable.
    static void resetDrawingState() {
        setBlending(BlendNone, 0);
        setBrightness(255, 255, 255);
        setScaleFilter(0);
        setClipRect(0, 0, 640, 480);
    }

    // Counts the pixels of a screen's worth (0x..RRGGBB) whose colour differs from
    // `expected(x, y)`; reports the first.
    static int wrongPixels(const std::vector<uint32_t>& pixels,
                           const std::function<uint32_t(int, int)>& expected) {
        int wrong = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const uint32_t want = expected(x, y) & 0xFFFFFF;
                const uint32_t got = pixels[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF;
                if (got == want) continue;
                if (wrong++ == 0)
                    ADD_FAILURE() << "first at (" << x << ", " << y << "): 0x" << std::hex << got
                                  << " instead of 0x" << want;
            }
        }
        return wrong;
    }

    // The back buffer that SetUp has the kit make.
    TestBackBuffer backBuffer = TestBackBuffer::Chosen;
};

// A fixture run once on each of the kit's back buffers.
class GraphicsBothPathsFixture : public GraphicsFixture,
                                 public ::testing::WithParamInterface<TestBackBuffer> {
protected:
    GraphicsBothPathsFixture() { backBuffer = GetParam(); }
};

inline std::string backBufferName(const ::testing::TestParamInfo<TestBackBuffer>& info) {
    return info.param == TestBackBuffer::Chosen ? "KitSurface" : "RenderTarget";
}

#define INSTANTIATE_ON_BOTH_BACK_BUFFERS(fixture) \
    INSTANTIATE_TEST_SUITE_P(                     \
        BackBuffers, fixture,                     \
        ::testing::Values(TestBackBuffer::Chosen, TestBackBuffer::RenderTarget), backBufferName)

inline int red(uint32_t rgb) { return (rgb >> 16) & 0xFF; }
inline int green(uint32_t rgb) { return (rgb >> 8) & 0xFF; }
inline int blue(uint32_t rgb) { return rgb & 0xFF; }

// Channel by channel within a tolerance (the software blitters round).
inline ::testing::AssertionResult colourNear(uint32_t actual, uint32_t expected,
                                             int tolerance = 2) {
    for (int shift : {16, 8, 0}) {
        int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}
