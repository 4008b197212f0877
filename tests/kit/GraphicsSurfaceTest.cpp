// On the software renderer the kit draws some things onto its back buffer itself (images with a
// brightness or opacity, translucent rectangles and lines, scaled captures of the screen); drawn
// into a blank image the same draws go through SDL's own blitters. Both give the same pixels, and
// the kit's own count of its draws shows which drew.

#include <functional>
#include <iterator>
#include <vector>

#include "kit/GraphicsFixture.h"

namespace {

class GraphicsSurfaceTest : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        if (HasFatalFailure()) return;
        // Every alpha level, in colours that vary across the sprite.
        sprite = makeImage(64, 64, [](int x, int y) {
            return static_cast<uint32_t>((y * 4 + x / 16) & 0xFF) << 24 |
                   static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(255 - y * 3) << 8 |
                   static_cast<uint32_t>((x * y) & 0xFF);
        });
        ground = makeImage(640, 480, [](int x, int y) {
            return 0xFF000000u | static_cast<uint32_t>((x * 7 + y) & 0xFF) << 16 |
                   static_cast<uint32_t>((y * 3) & 0xFF) << 8 | static_cast<uint32_t>(x & 0xFF);
        });
        canvas = createBlankImage(640, 480, 0);
        capture = createBlankImage(640, 480, 0);
        smallCapture = createBlankImage(100, 80, 0);
        ASSERT_GE(sprite, 0);
        ASSERT_GE(ground, 0);
        ASSERT_GE(canvas, 0);
        // A capture of a busy screen.
        drawGround();
        drawImageStretched(100, 50, 540, 430, sprite, 1);
        ASSERT_EQ(GetDrawScreenGraph(0, 0, 640, 480, capture, 1), 0);
        ASSERT_EQ(GetDrawScreenGraph(120, 70, 220, 150, smallCapture, 1), 0);
    }

    void drawGround() const {
        resetDrawingState();
        drawImage(0, 0, ground, 0);
    }

    // The draws on the ground of the target, read back from the back buffer, and how many of them
    // the kit made itself.
    struct Drawn {
        std::vector<uint32_t> pixels;
        int ownDraws;
    };
    Drawn drawnOn(ImageHandle target, const std::function<void()>& draws) const {
        selectDrawTarget(target);
        drawGround();
        const int before = readKitOwnDrawCount();
        draws();
        const int ownDraws = readKitOwnDrawCount() - before;
        selectDrawTarget(BackBufferTarget);
        resetDrawingState();
        if (target != BackBufferTarget) drawImage(0, 0, target, 0);
        Drawn drawn{{}, ownDraws};
        int width = 0, height = 0;
        readBackBuffer(drawn.pixels, width, height);
        return drawn;
    }

    ImageHandle sprite = -1, ground = -1, canvas = -1, capture = -1, smallCapture = -1;
};

// Widths of rows that the kit blends several pixels at a time, and pixel by pixel at their ends.
constexpr int rowWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 64};

TEST_F(GraphicsSurfaceTest, TheKitsOwnDrawsGiveSdlsPixels) {
    struct Case {
        const char* what;
        int ownDraws;  // on the back buffer
        std::function<void(ImageHandle sprite, ImageHandle capture, ImageHandle smallCapture)>
            draws;
    };
    const Case cases[] = {
        {"dimmed image", 1,
         [](ImageHandle s, ImageHandle, ImageHandle) {
             setBrightness(115, 115, 115);
             drawImage(10, 20, s, 1);
         }},
        {"translucent image", 1,
         [](ImageHandle s, ImageHandle, ImageHandle) {
             setBlending(BlendAlpha, 155);
             drawImage(10, 20, s, 1);
         }},
        {"tinted translucent images cut by the clip and the edges", 3,
         [](ImageHandle s, ImageHandle, ImageHandle) {
             setBrightness(200, 100, 50);
             setBlending(BlendAlpha, 77);
             drawImage(-20, 450, s, 1);
             drawImage(610, -30, s, 1);
             setClipRect(30, 30, 90, 70);
             drawImage(20, 20, s, 1);
         }},
        {"dimmed parts of an image, copied and blended", 2,
         [](ImageHandle s, ImageHandle, ImageHandle) {
             setBrightness(171, 171, 171);
             drawImagePart(100, 100, 5, 7, 40, 30, s, 0, 0);
             setBlending(BlendAlpha, 200);
             drawImagePart(200, 100, -10, 30, 50, 50, s, 1, 0);
         }},
        {"translucent rectangles, filled and outlined", 3,
         [](ImageHandle, ImageHandle, ImageHandle) {
             setBrightness(200, 200, 200);
             setBlending(BlendAlpha, 90);
             drawRectangle(50, 60, 300, 200, 0x3080F0, 1);
             drawRectangle(-5, 400, 700, 500, 0xFFFFFF, 0);
             setBlending(BlendNone, 0);
             drawRectangle(400, 300, 420, 310, 0x123456, 1);
         }},
        {"translucent lines across the edges", 3,
         [](ImageHandle, ImageHandle, ImageHandle) {
             setBlending(BlendAlpha, 120);
             drawLineSegment(-18, 30, 60, 95, 0xFF8C00, 1);
             drawLineSegment(630, 470, 700, 400, 0x00FF00, 1);
             setBlending(BlendNone, 0);
             drawLineSegment(100, 10, 100, 300, 0xFF0000, 1);
         }},
        {"capture zoomed past the edges, fading", 1,
         [](ImageHandle, ImageHandle c, ImageHandle) {
             setScaleFilter(1);
             setBlending(BlendAlpha, 255 - 4 * 30);
             drawImageStretched(-30, -30, 670, 510, c, 1);
         }},
        {"capture scaled inside the screen and cut by the clip", 2,
         [](ImageHandle, ImageHandle c, ImageHandle) {
             setScaleFilter(1);
             setBlending(BlendAlpha, 200);
             drawImageStretched(40, 30, 400, 300, c, 1);
             setClipRect(0, 0, 320, 240);
             drawImageStretched(-100, -80, 740, 560, c, 1);
         }},
        {"small capture grown whole inside the screen, tinted", 2,
         [](ImageHandle, ImageHandle, ImageHandle small) {
             setScaleFilter(1);
             setBrightness(230, 180, 255);
             drawImageStretched(300, 200, 610, 451, small, 1);
             setBlending(BlendAlpha, 99);
             drawImageStretched(20, 250, 260, 470, small, 1);
         }},
        {"rows of every width, images, rectangles and scaled captures",
         3 * static_cast<int>(std::size(rowWidths)),
         [](ImageHandle s, ImageHandle, ImageHandle small) {
             int y = 0;
             for (int width : rowWidths) {
                 setBrightness(200, 150, 100);
                 setBlending(BlendAlpha, 180);
                 setScaleFilter(1);
                 drawImagePart(10, y, 0, y % 40, width, 20, s, 1, 0);
                 drawRectangle(100, y, 100 + width, y + 20, 0x3080F0, 1);
                 drawImageStretched(200, y, 200 + width, y + 20, small, 1);
                 y += 25;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto draws = [&] { c.draws(sprite, capture, smallCapture); };
        const Drawn own = drawnOn(BackBufferTarget, draws);
        const Drawn sdl = drawnOn(canvas, draws);
        EXPECT_EQ(own.ownDraws, c.ownDraws);
        EXPECT_EQ(sdl.ownDraws, 0);
        const std::vector<uint32_t>& ownDraws = own.pixels;
        const std::vector<uint32_t>& sdlDraws = sdl.pixels;
        ASSERT_EQ(ownDraws.size(), sdlDraws.size());
        EXPECT_EQ(
            wrongPixels(ownDraws,
                        [&](int x, int y) { return sdlDraws[static_cast<size_t>(y) * 640 + x]; }),
            0);
        // The draws changed the ground.
        drawGround();
        EXPECT_NE(ownDraws, drawnOn(BackBufferTarget, [] {}).pixels);
    }
}

TEST_F(GraphicsSurfaceTest, GroupsOfFourWithMixedTransparencyGiveSdlsPixels) {
    // Every mix of transparent, opaque and half-transparent pixels in a group of four, the groups
    // side by side; each row another colour.
    constexpr uint32_t alphas[3] = {0x00, 0xFF, 0x80};
    constexpr int patterns = 81, width = 4 * patterns;
    const ImageHandle groups = makeImage(width, 4, [&](int x, int y) {
        int pattern = x / 4;
        for (int k = 0; k < x % 4; ++k) pattern /= 3;
        return alphas[pattern % 3] << 24 | static_cast<uint32_t>(x * 3 + y * 50) << 16 |
               static_cast<uint32_t>(255 - x / 2) << 8 | static_cast<uint32_t>(y * 60 + 20);
    });
    ASSERT_GE(groups, 0);
    struct Case {
        const char* what;
        int blendMode, opacity, transparent;
    };
    const Case cases[] = {
        {"dimmed", BlendNone, 0, 1},
        {"translucent", BlendAlpha, 180, 1},
        {"dimmed and copied", BlendNone, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto draws = [&] {
            setBrightness(200, 220, 240);
            setBlending(c.blendMode, c.opacity);
            // Each start of the groups against the row, so that every group of four the kit
            // blends at once holds each mix.
            for (int start = 0; start < 4; ++start)
                drawImagePart(10, 20 + 10 * start, start, 0, width - start, 4, groups,
                              c.transparent, 0);
        };
        const Drawn own = drawnOn(BackBufferTarget, draws);
        const Drawn sdl = drawnOn(canvas, draws);
        EXPECT_EQ(own.ownDraws, 4);
        EXPECT_EQ(
            wrongPixels(own.pixels,
                        [&](int x, int y) { return sdl.pixels[static_cast<size_t>(y) * 640 + x]; }),
            0);
    }
}

}  // namespace
