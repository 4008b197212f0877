/*
 * Runs the drawing calls through the fixture and checks pixels read back from the screen: plain,
 * stretched, rotated and partial image draws, rectangles and outlines, lines, captures, render
 * targets and saved screenshots. Each test sets whatever blending, brightness, clip or scale
 * filter it needs, draws, then compares pixel(x, y) against 0xRRGGBB values, either exactly or
 * within a tolerance through colourNear. Drawing state carries over from one call to the next
 * within a test, so a test puts blending and the filter back to their defaults before draws or
 * fills that must not be affected. INSTANTIATE_ON_BOTH_BACK_BUFFERS runs every case once for each
 * fixture parameter.
 */
#include <cmath>
#include <string>

#include "kit/GraphicsFixture.h"

namespace {

// Image pixels are written 0xAARRGGBB. pixel() readings and the colours passed to fill and the
// shape calls are compared as 0xRRGGBB, without alpha.
constexpr uint32_t opaqueWhite = 0xFFFFFFFF;
constexpr uint32_t opaqueRed = 0xFFFF0000;
constexpr uint32_t opaqueGreen = 0xFF00FF00;
// Its alpha byte is zero but its colour channels are not, so a draw that copied colour without
// honouring alpha would leave a visible mark.
constexpr uint32_t transparent = 0x00FF00FF;

using GraphicsDrawTest = GraphicsBothPathsFixture;

TEST_P(GraphicsDrawTest, BlendingParameterIsClampedForImagesAndShapes) {
    struct Case {
        int parameter;
        int expected;  // red level over black
    };
    // The test expects values above 255 to act as 255 and negative values as 0. At 128 over black
    // the red level is about half, and the tolerance of 2 absorbs rounding.
    const Case cases[] = {{300, 255}, {255, 255}, {128, 128}, {0, 0}, {-20, 0}};
    // The image is white, so its red channel matches the 0xFF0000 used by the shapes, and one
    // red() check covers images and shapes alike.
    ImageHandle image = solidImage(8, 8, opaqueWhite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        fill(0x000000);
        setBlending(BlendAlpha, c.parameter);
        drawImage(0, 0, image, 1);
        drawRectangle(20, 0, 28, 8, 0xFF0000, 1);
        drawLineSegment(40, 4, 50, 4, 0xFF0000, 1);
        drawImageStretched(60, 0, 76, 8, image, 1);
        // At scale 1 and angle 0 the 8x8 image is centred on (84, 4), so it spans x 80..87 and the
        // sampled pixel (84, 4) lies inside it.
        drawImageRotated(84, 4, 1.0, 0.0, image, 1, 0);
        // Blending goes back to BlendNone before the readings and before the next case's fill and
        // draws.
        setBlending(BlendNone, 0);
        EXPECT_NEAR(red(pixel(4, 4)), c.expected, 2);
        EXPECT_NEAR(red(pixel(24, 4)), c.expected, 2);
        EXPECT_NEAR(red(pixel(45, 4)), c.expected, 2);
        EXPECT_NEAR(red(pixel(68, 4)), c.expected, 2);
        EXPECT_NEAR(red(pixel(84, 4)), c.expected, 2);
    }
}

TEST_P(GraphicsDrawTest, TransparentPixelsNeverCoverWhatIsBelowAlsoWithBlendNone) {
    // Left half transparent, right half opaque red, one half-transparent column.
    ImageHandle image = makeImage(10, 4, [](int x, int) {
        // Column 9 has alpha 0x80, so it is half transparent over whatever lies below.
        return x < 5 ? transparent : x == 9 ? 0x80FF0000 : opaqueRed;
    });
    // The palette variant leaves out the half-transparent column and keeps only fully transparent
    // and opaque pixels, which is all the loop below checks.
    for (auto kind : {pngwriter::PngKind::Rgba, pngwriter::PngKind::Palette}) {
        ImageHandle drawn =
            kind == pngwriter::PngKind::Rgba
                ? image
                : makeImage(
                      10, 4, [](int x, int) { return x < 5 ? transparent : opaqueRed; }, kind);
        // A blue ground shows whether transparent pixels left it alone or overwrote it.
        fill(0x0000FF);
        setBlending(BlendNone, 0);
        drawImage(0, 0, drawn, 1);
        EXPECT_EQ(pixel(2, 2), 0x0000FFu);
        EXPECT_EQ(pixel(6, 2), 0xFF0000u);
    }
    // Blending is still BlendNone, as set inside the loop. Half-alpha red over blue gives red
    // 255*128/255 = 128 (0x80) and blue about 255*127/255 = 127 (0x7F), hence 0x80007F.
    fill(0x0000FF);
    drawImage(0, 0, image, 1);
    EXPECT_TRUE(colourNear(pixel(9, 2), 0x80007F));
    // With BlendAlpha the image's own alpha and the parameter multiply.
    fill(0x000000);
    setBlending(BlendAlpha, 128);
    drawImage(0, 0, image, 1);
    // Alpha 0x80 times parameter 128 gives about 255*(128/255)*(128/255) = 64, which is 0x40 red
    // over black. The tolerance is 3.
    EXPECT_TRUE(colourNear(pixel(9, 2), 0x400000, 3));
    EXPECT_EQ(pixel(2, 2), 0x000000u);
}

TEST_P(GraphicsDrawTest, BrightnessMultipliesEveryDrawAndPersistsAcrossFrames) {
    ImageHandle image = solidImage(4, 4, opaqueWhite);
    // The factors apply per channel, red 128, green 255 and blue 0, so white becomes 0x80FF00.
    setBrightness(128, 255, 0);
    // The brightness is set before a frame is presented and the draws come after it, so the
    // readings show that the setting outlasts the frame.
    presentFrame();
    drawImage(0, 0, image, 1);
    drawRectangle(10, 0, 14, 4, 0xFFFFFF, 1);
    drawLineSegment(20, 2, 30, 2, 0xFFFFFF, 2);
    drawImageStretched(40, 0, 48, 8, image, 1);
    // Each sample point lies inside one of the four draws above. (25, 2) sits on the
    // two-pixel-thick line.
    for (auto [x, y] : {std::pair{1, 1}, {12, 2}, {25, 2}, {44, 4}})
        EXPECT_TRUE(colourNear(pixel(x, y), 0x80FF00)) << x;
    setBrightness(300, -5, 255);  // clamped to 255, 0, 255
    drawRectangle(50, 0, 54, 4, 0xFFFFFF, 1);
    // White times the clamped factors (255, 0, 255) gives exactly 0xFF00FF.
    EXPECT_EQ(pixel(51, 1), 0xFF00FFu);
}

TEST_P(GraphicsDrawTest, ClipRectangleBoundsDrawsRightAndBottomExclusive) {
    // Right and bottom are exclusive, so pixels 10..19 on both axes pass the clip.
    setClipRect(10, 10, 20, 20);
    presentFrame();  // the clip persists across frames
    // Both draws cover the whole clip. The red image is drawn last, so red is expected wherever
    // the clip lets pixels through.
    drawRectangle(0, 0, 640, 480, 0xFFFFFF, 1);
    drawImage(0, 0, solidImage(64, 64, opaqueRed), 1);
    EXPECT_EQ(pixel(9, 9), 0x000000u);
    EXPECT_EQ(pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(pixel(19, 19), 0xFF0000u);
    EXPECT_EQ(pixel(20, 19), 0x000000u);
    EXPECT_EQ(pixel(19, 20), 0x000000u);
    // An empty clip rectangle lets nothing through.
    setClipRect(30, 30, 30, 40);
    drawRectangle(0, 0, 640, 480, 0x00FF00, 1);
    EXPECT_EQ(pixel(30, 35), 0x000000u);
    // Pixels drawn under the earlier clip must survive the draw that the empty clip blocks.
    EXPECT_EQ(pixel(15, 15), 0xFF0000u);
}

TEST_P(GraphicsDrawTest, ClipCutsAStretchedDrawWithoutChangingIt) {
    // Each pixel of the image its own colour, some translucent, so any other source
    // pixel or a lost draw shows.
    struct Case {
        const char* what;
        int size;  // of the square image
        int x1, y1, x2, y2;
        int clipX1, clipY1, clipX2, clipY2;
        int blendMode, opacity, filter;
    } cases[] = {
        {"enlarged under a small clip", 64, 100, 100, 300, 250, 150, 130, 170, 140, BlendNone, 0,
         0},
        {"tiny image over the screen", 4, 0, 0, 640, 480, 50, 50, 60, 55, BlendNone, 0, 0},
        {"mirrored", 64, 300, 250, 100, 100, 150, 130, 171, 141, BlendNone, 0, 0},
        {"shrunk", 64, 13, 17, 50, 40, 20, 20, 31, 33, BlendNone, 0, 0},
        {"translucent", 8, 7, 9, 333, 222, 41, 61, 97, 83, BlendAlpha, 140, 0},
        {"off the screen's edge", 16, -50, 400, 250, 530, 0, 430, 90, 480, BlendNone, 0, 0},
        {"linear", 8, 100, 100, 300, 250, 150, 130, 170, 140, BlendNone, 0, 1},
    };
    for (const Case& c : cases) {
        ImageHandle image = makeImage(c.size, c.size, [&](int x, int y) {
            // Every third diagonal is half transparent. Red and green grow with x and y across the
            // image; for size 64 and x = 32, red is 32*255/64 = 127. So a pixel taken from the
            // wrong source position shows.
            uint32_t alpha = (x + y) % 3 == 0 ? 0x80u : 0xFFu;
            return alpha << 24 | uint32_t(x * 255 / c.size) << 16 |
                   uint32_t(y * 255 / c.size) << 8 | 0x40u;
        });
        // Each run starts from the same 0x202020 fill. Only the clipped run sets the clip, and the
        // filter returns to nearest afterwards.
        auto draw = [&](bool clipped) {
            fill(0x202020);
            if (clipped) setClipRect(c.clipX1, c.clipY1, c.clipX2, c.clipY2);
            setBlending(c.blendMode, c.opacity);
            setScaleFilter(c.filter);
            drawImageStretched(c.x1, c.y1, c.x2, c.y2, image, 1);
            setScaleFilter(0);
        };
        // The unclipped draw is the reference. Inside the clip, the clipped draw must match it
        // pixel for pixel.
        draw(false);
        std::vector<uint32_t> whole;
        int width = 0, height = 0;
        ASSERT_TRUE(readBackBuffer(whole, width, height));
        draw(true);
        int wrong = 0;
        // The scan covers the clip rectangle plus a two-pixel margin, where only the fill colour
        // may show.
        for (int y = c.clipY1 - 2; y < c.clipY2 + 2; ++y) {
            for (int x = c.clipX1 - 2; x < c.clipX2 + 2; ++x) {
                // Skips margin pixels that fall off the screen, as in the case whose clip reaches
                // the bottom edge at 480.
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                bool inside = x >= c.clipX1 && x < c.clipX2 && y >= c.clipY1 && y < c.clipY2;
                // The read-back value is masked to its colour channels so it compares with
                // pixel().
                uint32_t expected = inside ? whole[y * width + x] & 0xFFFFFF : 0x202020;
                wrong += pixel(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

TEST_P(GraphicsDrawTest, RectanglesTakeExclusiveCornersAndOutlinesAreOnePixelInside) {
    // The last argument 1 fills the rectangle: columns 10..19 and rows 10..14.
    drawRectangle(10, 10, 20, 15, 0xFFFFFF, 1);
    EXPECT_EQ(pixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(pixel(19, 14), 0xFFFFFFu);
    EXPECT_EQ(pixel(20, 14), 0x000000u);
    EXPECT_EQ(pixel(19, 15), 0x000000u);

    // The last argument 0 draws an outline. Its border runs along 30 and 39, and the interior from
    // 31..38 is untouched.
    drawRectangle(30, 30, 40, 40, 0xFFFFFF, 0);
    for (auto [x, y] : {std::pair{30, 30}, {39, 30}, {30, 39}, {39, 39}, {35, 30}, {30, 35}})
        EXPECT_EQ(pixel(x, y), 0xFFFFFFu) << x << "," << y;
    for (auto [x, y] : {std::pair{31, 31}, {35, 35}, {40, 35}, {35, 40}, {29, 30}})
        EXPECT_EQ(pixel(x, y), 0x000000u) << x << "," << y;

    // A translucent outline is as strong at its corners as along its edges.
    setBlending(BlendAlpha, 100);
    drawRectangle(50, 50, 60, 60, 0xFFFFFF, 0);
    // If corner pixels were blended once for each edge that meets there, they would come out
    // brighter than the middle of an edge.
    EXPECT_EQ(pixel(50, 50), pixel(55, 50));
    EXPECT_EQ(pixel(59, 59), pixel(59, 55));
    // Reversed corners give the same rectangle; degenerate ones draw nothing.
    setBlending(BlendNone, 0);
    // Reversed corners fill 70..79, and (80, 80) stays outside because the larger corner is still
    // exclusive.
    drawRectangle(80, 80, 70, 70, 0x00FF00, 1);
    EXPECT_EQ(pixel(70, 70), 0x00FF00u);
    EXPECT_EQ(pixel(80, 80), 0x000000u);
    // Zero width, since x1 equals x2.
    drawRectangle(90, 90, 90, 100, 0x00FF00, 1);
    EXPECT_EQ(pixel(90, 95), 0x000000u);
}

TEST_P(GraphicsDrawTest, ThinOutlinesCoverTheirEdgePixelsOnce) {
    // Outlines one to four pixels wide and high, opaque and translucent: each pixel of the edge
    // is covered once, nothing inside or outside.
    constexpr uint32_t ground = 0x204060, colour = 0xE0A010;
    // At one or two pixels wide or high, the edges overlap or leave no interior. This is where a
    // pixel could be blended twice.
    for (int width = 1; width <= 4; ++width) {
        for (int height = 1; height <= 4; ++height) {
            for (int opacity : {255, 100}) {
                SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", opacity " +
                             std::to_string(opacity));
                fill(ground);
                setBlending(BlendAlpha, opacity);
                // The return value 0 is expected for a successful draw.
                EXPECT_EQ(drawRectangle(100, 100, 100 + width, 100 + height, colour, 0), 0);
                // Reversed corners draw the same outline.
                EXPECT_EQ(drawRectangle(200 + width, 100 + height, 200, 100, colour, 0), 0);
                setBlending(BlendNone, 0);
                uint32_t once = 0;
                // This is the colour of one blend of the colour over the ground, channel by
                // channel, with integer division. For opacity 100, red is 0x20*155/255 = 19 plus
                // 0xE0*100/255 = 87, giving 106.
                for (int shift : {16, 8, 0})
                    once |= ((ground >> shift & 0xFF) * (255 - opacity) / 255 +
                             (colour >> shift & 0xFF) * opacity / 255)
                            << shift;
                for (int left : {100, 200}) {
                    // Scans each outline with a two-pixel margin. Inside, only edge pixels may
                    // change; for width or height up to 2, every pixel is an edge pixel.
                    for (int y = 98; y < 100 + height + 2; ++y) {
                        for (int x = left - 2; x < left + width + 2; ++x) {
                            const bool inRectangle =
                                x >= left && x < left + width && y >= 100 && y < 100 + height;
                            const bool onEdge =
                                inRectangle && (x == left || x == left + width - 1 || y == 100 ||
                                                y == 100 + height - 1);
                            EXPECT_TRUE(colourNear(pixel(x, y), onEdge ? once : ground, 1))
                                << x << ", " << y;
                        }
                    }
                }
            }
        }
    }
}

TEST_P(GraphicsDrawTest, RotationTurnsClockwiseAboutTheCentre) {
    // 20x10: left half red, right half green.
    ImageHandle image =
        makeImage(20, 10, [](int x, int) { return x < 10 ? opaqueRed : opaqueGreen; });
    // At scale 1 the 20x10 image centred on (100, 100) spans x 90..109 and y 95..104, so x 92 is
    // in the red half and x 108 in the green half.
    drawImageRotated(100, 100, 1.0, 0.0, image, 1, 0);
    EXPECT_EQ(pixel(92, 100), 0xFF0000u);
    EXPECT_EQ(pixel(108, 100), 0x00FF00u);
    fill(0);
    // A quarter turn clockwise puts the left half on top.
    drawImageRotated(100, 100, 1.0, 3.141592653589793 / 2, image, 1, 0);
    EXPECT_EQ(pixel(100, 92), 0xFF0000u);
    EXPECT_EQ(pixel(100, 108), 0x00FF00u);
    EXPECT_EQ(pixel(92, 100), 0x000000u);
    fill(0);
    // Twice the size, upright: 40x20 about the centre.
    drawImageRotated(200, 200, 2.0, 0.0, image, 1, 0);
    // At scale 2 the image spans x 180..219 and y 190..209. (178, 200) lies left of it and (200,
    // 212) below it.
    EXPECT_EQ(pixel(181, 191), 0xFF0000u);
    EXPECT_EQ(pixel(218, 208), 0x00FF00u);
    EXPECT_EQ(pixel(178, 200), 0x000000u);
    EXPECT_EQ(pixel(200, 212), 0x000000u);
}

TEST_P(GraphicsDrawTest, QuarterTurnsLandPixelForPixelAboutTheCentre) {
    // 6x4, every pixel its own colour; turned about (50, 50), the centre of the image.
    constexpr int width = 6, height = 4, x = 50, y = 50;
    // Red grows by 40 per column and green by 60 per row. At the largest indices this reaches 0xD8
    // and 0xD4, with no carry between channels, so all 24 colours differ and none is zero.
    auto colourAt = [](int i, int j) { return 0x102030u + (i * 40u << 16) + (j * 60u << 8); };
    ImageHandle image =
        makeImage(width, height, [&](int i, int j) { return 0xFF000000u | colourAt(i, j); });
    struct Case {
        double quarterTurns;  // clockwise
        int (*screenX)(int i, int j);
        int (*screenY)(int i, int j);
    };
    // Each case maps source pixel (i, j) to the screen. For one clockwise turn, source (0, 0)
    // lands at (x + 1, y - 3) = (51, 47), the top-right corner of the turned 4x6 image.
    const Case cases[] = {
        {0, [](int i, int) { return x - width / 2 + i; },
         [](int, int j) { return y - height / 2 + j; }},
        {1, [](int, int j) { return x + height / 2 - 1 - j; },
         [](int i, int) { return y - width / 2 + i; }},
        {2, [](int i, int) { return x + width / 2 - 1 - i; },
         [](int, int j) { return y + height / 2 - 1 - j; }},
        {-1, [](int, int j) { return x - height / 2 + j; },
         [](int i, int) { return y + width / 2 - 1 - i; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quarterTurns);
        fill(0);
        drawImageRotated(x, y, 1.0, c.quarterTurns * 3.141592653589793 / 2, image, 1, 0);
        // Counts non-zero pixels in a 10x10 window. This works because the fill is 0 and every
        // image colour is non-zero, and a total of exactly 24 means no pixel is lost or doubled.
        int covered = 0;
        for (int sy = y - 5; sy < y + 5; ++sy)
            for (int sx = x - 5; sx < x + 5; ++sx) covered += pixel(sx, sy) != 0;
        EXPECT_EQ(covered, width * height);
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i)
                EXPECT_EQ(pixel(c.screenX(i, j), c.screenY(i, j)), colourAt(i, j)) << i << "," << j;
    }
}

TEST_P(GraphicsDrawTest, StretchHonoursTheFilterAndExclusiveCorners) {
    ImageHandle image =
        makeImage(2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : opaqueWhite; });
    // With nearest sampling, the 2x1 image stretched to 100 wide shows black at 0..49 and white at
    // 50..99.
    drawImageStretched(0, 0, 100, 10, image, 1);
    EXPECT_EQ(pixel(25, 5), 0x000000u);
    EXPECT_EQ(pixel(75, 5), 0xFFFFFFu);
    EXPECT_EQ(pixel(99, 9), 0xFFFFFFu);
    fill(0x0000FF);
    drawImageStretched(0, 0, 100, 10, image, 1);
    // Both corners are exclusive, so column 100 and row 10 keep the blue fill.
    EXPECT_EQ(pixel(100, 5), 0x0000FFu);
    EXPECT_EQ(pixel(50, 10), 0x0000FFu);
    // Nearest gives only the two colours; linear blends between them.
    int nearestMiddles = 0, linearMiddles = 0;
    // Counts pixels in row 5 of the nearest draw whose red lies strictly between the two ends.
    // Nearest sampling should yield none.
    for (int x = 0; x < 100; ++x) nearestMiddles += red(pixel(x, 5)) > 40 && red(pixel(x, 5)) < 215;
    setScaleFilter(1);
    drawImageStretched(0, 20, 100, 30, image, 1);
    setScaleFilter(0);
    for (int x = 0; x < 100; ++x)
        linearMiddles += red(pixel(x, 25)) > 40 && red(pixel(x, 25)) < 215;
    EXPECT_EQ(nearestMiddles, 0);
    EXPECT_GT(linearMiddles, 10);
    // At x = 50 the sample falls about halfway between the two source centres, so red should be
    // well inside 80..180.
    int middle = red(pixel(50, 25));
    EXPECT_GT(middle, 80);
    EXPECT_LT(middle, 180);
}

TEST_P(GraphicsDrawTest, LinesOfThicknessOneAndTwo) {
    // Counts non-zero pixels in column x over rows 40..59. This relies on the fill being 0 before
    // each line.
    auto litRowsAt = [](int x) {
        int rows = 0;
        for (int y = 40; y < 60; ++y) rows += pixel(x, y) != 0;
        return rows;
    };
    drawLineSegment(10, 50, 50, 50, 0xFFFFFF, 1);
    EXPECT_EQ(litRowsAt(30), 1);
    EXPECT_EQ(pixel(30, 50), 0xFFFFFFu);
    fill(0);
    drawLineSegment(10, 50, 50, 50, 0xFFFFFF, 2);
    EXPECT_EQ(litRowsAt(30), 2);
    // Diagonal thick line: covered around its middle, nothing far from it.
    fill(0);
    drawLineSegment(100, 100, 140, 140, 0xFFFFFF, 2);
    EXPECT_EQ(pixel(120, 120), 0xFFFFFFu);
    // (120, 125) is about 3.5 pixels from the diagonal, measured across it, which is well outside
    // a line two pixels thick.
    EXPECT_EQ(pixel(120, 125), 0x000000u);
    EXPECT_EQ(pixel(125, 120), 0x000000u);
}

TEST_P(GraphicsDrawTest, DerivedImageShowsOnlyItsRectangle) {
    // Quadrants: red, green / blue, white.
    ImageHandle sheet = makeImage(20, 20, [](int x, int y) {
        return y < 10 ? (x < 10 ? opaqueRed : opaqueGreen) : (x < 10 ? 0xFF0000FFu : opaqueWhite);
    });
    // The view covers the top-right 10x10 quadrant of the sheet, which is green.
    ImageHandle green = deriveSubImage(10, 0, 10, 10, sheet);
    // The requested 10x10 from (5, 5) runs past the 10x10 view and is cut to 5x5, so only 200..204
    // show it.
    ImageHandle bottomRight = deriveSubImage(5, 5, 10, 10, green);  // a view of a view, cut to it
    ASSERT_GE(green, 0);
    drawImage(100, 100, green, 1);
    EXPECT_EQ(pixel(100, 100), 0x00FF00u);
    EXPECT_EQ(pixel(109, 109), 0x00FF00u);
    EXPECT_EQ(pixel(110, 100), 0x000000u);
    EXPECT_EQ(pixel(100, 110), 0x000000u);
    drawImage(200, 200, bottomRight, 1);
    EXPECT_EQ(pixel(204, 204), 0x00FF00u);
    EXPECT_EQ(pixel(205, 205), 0x000000u);
    // Parts of a derived image are relative to it and cut to it.
    drawImagePart(300, 300, 0, 0, 20, 20, green, 1, 0);
    EXPECT_EQ(pixel(300, 300), 0x00FF00u);
    EXPECT_EQ(pixel(310, 300), 0x000000u);

    // Each call is expected to fail with -1: an invalid handle, a rectangle that starts outside
    // the sheet, and a zero width.
    EXPECT_EQ(deriveSubImage(0, 0, 10, 10, -1), -1);
    EXPECT_EQ(deriveSubImage(30, 30, 5, 5, sheet), -1);
    EXPECT_EQ(deriveSubImage(0, 0, 0, 5, sheet), -1);
}

TEST_P(GraphicsDrawTest, ImagePartDrawsOnlyWhatLiesInsideTheImageUnstretched) {
    // 10x10, each column its own red level.
    ImageHandle image =
        makeImage(10, 10, [](int x, int) { return 0xFF000000u | (x * 20u + 20u) << 16; });
    // Starts 5 columns left of the image: columns 0..4 land at 105..109.
    drawImagePart(100, 100, -5, 0, 10, 10, image, 1, 0);
    EXPECT_EQ(pixel(104, 105), 0x000000u);
    EXPECT_EQ(pixel(105, 105), 0x140000u);
    EXPECT_EQ(pixel(109, 105), 0x640000u);
    EXPECT_EQ(pixel(110, 105), 0x000000u);
    // Runs past the bottom right: only the inside part, at its own offset.
    drawImagePart(200, 200, 8, 8, 6, 6, image, 1, 0);
    EXPECT_EQ(pixel(200, 200), 0xB40000u);
    EXPECT_EQ(pixel(201, 201), 0xC80000u);
    EXPECT_EQ(pixel(202, 200), 0x000000u);
    EXPECT_EQ(pixel(200, 202), 0x000000u);
    // Wholly outside: nothing.
    drawImagePart(300, 300, 10, 0, 5, 5, image, 1, 0);
    drawImagePart(300, 300, -6, -6, 5, 5, image, 1, 0);
    for (int y = 295; y < 310; ++y)
        for (int x = 295; x < 310; ++x) ASSERT_EQ(pixel(x, y), 0x000000u);
    // Mirrored: the rectangle's left column lands on its right.
    drawImagePart(400, 400, 0, 0, 3, 1, image, 1, 1);
    EXPECT_EQ(pixel(400, 400), 0x3C0000u);
    EXPECT_EQ(pixel(402, 400), 0x140000u);
}

TEST_P(GraphicsDrawTest, CaptureCopiesTheBackBufferAsDrawnAndSurvivesPresent) {
    ImageHandle capture = createBlankImage(640, 480, 0);
    ASSERT_GE(capture, 0);
    drawRectangle(10, 10, 20, 20, 0xFF0000, 1);
    // The reading after presentFrame expects the back buffer to still hold what was drawn before
    // it.
    presentFrame();
    // The back buffer keeps the frame shown last.
    EXPECT_EQ(pixel(15, 15), 0xFF0000u);
    setClipRect(0, 0, 5, 5);  // the capture ignores the clip and the drawing state
    setBrightness(10, 10, 10);
    // Returns 0 on success. The test expects the whole screen to be copied into the 640x480 image
    // despite the clip and brightness set just above.
    EXPECT_EQ(GetDrawScreenGraph(0, 0, 640, 480, capture, 1), 0);
    fill(0x0000FF);
    // Redrawn with BlendAlpha 255 and BlendNone: opaque everywhere.
    drawImage(0, 0, capture, 1);
    EXPECT_EQ(pixel(15, 15), 0xFF0000u);
    EXPECT_EQ(pixel(30, 30), 0x000000u);
    // A part of the screen lands at the image's origin.
    ImageHandle small = createBlankImage(10, 10, 0);
    // Captures the 10..20 square, which the red rectangle fills, into the 10x10 image. Stretched
    // to 20x20 at 100, it must be red at both corners.
    GetDrawScreenGraph(10, 10, 20, 20, small, 1);
    fill(0);
    drawImageStretched(100, 100, 120, 120, small, 1);
    EXPECT_EQ(pixel(100, 100), 0xFF0000u);
    EXPECT_EQ(pixel(119, 119), 0xFF0000u);
}

TEST_P(GraphicsDrawTest, CaptureIsOpaqueAfterTranslucentDraws) {
    // Translucent layers over white; the capture drawn back over white gives the same colours.
    struct Case {
        const char* what;
        int layers;
        // A zero here means no image is made, and each layer is a grey rectangle instead.
        uint32_t image;  // 0: grey rectangles instead of an image
        int blendMode;
        int opacity;
    } cases[] = {
        {"faint image pixels", 200, 0x03808080u, BlendNone, 0},
        {"half transparent image pixels", 5, 0x80808080u, BlendNone, 0},
        {"faint opacity", 200, 0xFF808080u, BlendAlpha, 3},
        {"translucent rectangles", 5, 0, BlendAlpha, 90},
    };
    ImageHandle capture = createBlankImage(640, 480, 0);
    for (const Case& c : cases) {
        // The handle -1 marks the rectangle cases in the layer loop below.
        ImageHandle image = c.image != 0 ? solidImage(64, 64, c.image) : -1;
        fill(0xFFFFFF);
        setBlending(c.blendMode, c.opacity);
        // Many faint layers, or a few half-transparent ones, build up a colour whose on-screen
        // alpha must not leak into the capture.
        for (int i = 0; i < c.layers; ++i) {
            if (image >= 0)
                drawImage(0, 0, image, 1);
            else
                drawRectangle(0, 0, 64, 64, 0x808080, 1);
        }
        // The colour the layers produced on screen. A correct capture, drawn back over white,
        // reproduces it.
        uint32_t drawn = pixel(32, 32);
        ASSERT_EQ(GetDrawScreenGraph(0, 0, 640, 480, capture, 1), 0);
        fill(0xFFFFFF);
        drawImage(0, 0, capture, 1);
        EXPECT_EQ(pixel(32, 32), drawn) << c.what;
        // Drawn at half opacity it lies halfway between white and the drawn colour.
        fill(0xFFFFFF);
        setBlending(BlendAlpha, 128);
        drawImage(0, 0, capture, 1);
        // Halving each channel and adding 0x80 gives the midpoint between white and the drawn
        // colour. For example, 0x808080 yields 0x404040 + 0x808080 = 0xC0C0C0.
        EXPECT_TRUE(colourNear(pixel(32, 32), (drawn >> 1 & 0x7F7F7F) + 0x808080)) << c.what;
    }
}

TEST_P(GraphicsDrawTest, DrawTargetCanBeABlankImage) {
    ImageHandle canvas = createBlankImage(32, 32, 1);
    // Returns 0 when the handle is accepted. Draws then go into the 32x32 image until the back
    // buffer is selected again.
    ASSERT_EQ(selectDrawTarget(canvas), 0);
    drawRectangle(0, 0, 16, 32, 0x00FF00, 1);
    ASSERT_EQ(selectDrawTarget(BackBufferTarget), 0);
    // The rectangle went into the canvas, so the back buffer still shows black there.
    EXPECT_EQ(pixel(8, 8), 0x000000u);
    fill(0xFF0000);
    drawImage(0, 0, canvas, 1);
    EXPECT_EQ(pixel(8, 8), 0x00FF00u);
    EXPECT_EQ(pixel(24, 8), 0xFF0000u);  // the transparent half
    EXPECT_EQ(selectDrawTarget(-1), -1);
    // A handle from a failed load is expected to be rejected with -1, like -1 itself.
    EXPECT_EQ(selectDrawTarget(loadImageFile("missing.png")), -1);
}

TEST_P(GraphicsDrawTest, HandleMinusOneDrawsNothing) {
    fill(0x123456);
    // Each image call below gets the handle -1. The screen must keep the 0x123456 fill in every
    // pixel.
    drawImage(0, 0, -1, 1);
    drawImagePart(0, 0, 0, 0, 10, 10, -1, 1, 0);
    drawImageStretched(0, 0, 640, 480, -1, 1);
    drawImageRotated(320, 240, 2.0, 1.0, -1, 1, 0);
    EXPECT_EQ(GetDrawScreenGraph(0, 0, 640, 480, -1, 1), -1);
    // Checks that the back buffer can still be selected after the failed calls.
    EXPECT_EQ(selectDrawTarget(BackBufferTarget), 0);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(readBackBuffer(pixels, width, height));
    ASSERT_EQ(width * height, 640 * 480);
    for (uint32_t p : pixels) ASSERT_EQ(p & 0xFFFFFF, 0x123456u);
}

TEST_P(GraphicsDrawTest, SavedScreenshotHoldsTheBackBuffer) {
    drawRectangle(0, 0, 320, 480, 0x00FF00, 1);
    std::string path = tempPath("shot.png");
    ASSERT_TRUE(saveBackBufferPng(path.c_str()));
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = pngwriter::readPngFile(path, width, height);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    // Row-major order makes index 10 the pixel (10, 0), inside the green left half. Index 400 is
    // (400, 0), in the black right half. The PNG values carry alpha 0xFF.
    EXPECT_EQ(pixels[10], 0xFF00FF00u);
    EXPECT_EQ(pixels[400], 0xFF000000u);
    // A path in a folder that does not exist must make the save report failure.
    EXPECT_FALSE(saveBackBufferPng("/nonexistent-folder/shot.png"));
}

// Creates each TEST_P above once for each back-buffer parameter.
INSTANTIATE_ON_BOTH_BACK_BUFFERS(GraphicsDrawTest);

}  // namespace
