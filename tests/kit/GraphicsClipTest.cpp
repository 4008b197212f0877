// Every draw and capture takes any rectangle: only what lies inside both its source and its
// target (and the clip) is drawn or copied, at the place it would have had uncut.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kit/GraphicsFixture.h"

namespace {

// The pattern image has the screen's size, and the corner cases are placed around these edges.
constexpr int screenWidth = 640, screenHeight = 480;

// Corners as the calls take them (x2, y2 exclusive).
struct Corners {
    const char* what;
    int x1, y1, x2, y2;
};

// The reversed cases have x2 < x1 or y2 < y1. The unscaled draws below get a negative width or
// height from them and are expected to draw nothing. Scaled draws and rectangles are expected to
// cover the same area as the ordered corners.
const Corners cornerCases[] = {
    {"inside", 10, 20, 50, 60},
    {"off the left", -16, 0, 64, 48},
    {"off the right", 600, 100, 700, 150},
    {"off the top", 100, -30, 150, 20},
    {"off the bottom", 200, 460, 263, 520},
    {"past the left edge only", -80, 10, -1, 40},
    {"past the bottom right", 650, 490, 700, 530},
    {"negative, reaching in", -50, -40, 13, 9},
    {"larger than the screen", -100, -100, 740, 580},
    {"empty across", 30, 30, 30, 60},
    {"empty down", 30, 30, 60, 30},
    {"reversed", 60, 50, 20, 10},
    {"reversed across only", 300, 40, 250, 90},
};

// A colour for every pixel position, so that any misplaced pixel shows.
uint32_t patternAt(int x, int y) {
    // Worked values: (1, 0) gives red 7, green 0, blue 1, that is 0x070001; (0, 1) gives red 3,
    // green 0 ^ 5 = 5, blue 11, that is 0x03050B.
    return static_cast<uint32_t>((x * 7 + y * 3) & 0xFF) << 16 |
           static_cast<uint32_t>((x >> 3) ^ ((y * 5) & 0xFF)) << 8 |
           static_cast<uint32_t>((x + y * 11) & 0xFF);
}

constexpr uint32_t background = 0x203040;
constexpr uint32_t marker = 0x5A0F96;

// A colour of opacity a laid over another, channel by channel, as the blenders compute it.
uint32_t laidOver(uint32_t colour, int a, uint32_t below) {
    // Each of the two terms is divided by 255 on its own, and each truncates. For marker over
    // background at a = 128, red is 32 * 127 / 255 = 15, plus 90 * 128 / 255 = 45, giving 60
    // (0x3C). At a = 255 the colour comes out exactly.
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
        out |= ((below >> shift & 0xFF) * (255 - a) / 255 + (colour >> shift & 0xFF) * a / 255)
               << shift;
    return out;
}

// Each channel times 254/255, truncated: a brightness of 254.
uint32_t dimmed(uint32_t rgb) {
    uint32_t out = 0;
    // For example, 90 becomes 89, 255 becomes 254, and 0 and 1 both become 0.
    for (int shift : {16, 8, 0}) out |= ((rgb >> shift & 0xFF) * 254 / 255) << shift;
    return out;
}

bool inside(int x, int y, int left, int top, int right, int bottom) {
    // Half-open on both axes: right and bottom are excluded, so a rectangle with right <= left
    // holds no pixel.
    return x >= left && x < right && y >= top && y < bottom;
}

class GraphicsClipTest : public GraphicsBothPathsFixture {
protected:
    void SetUp() override {
        GraphicsBothPathsFixture::SetUp();
        // If the base fixture failed, no images are made; the tests then see the handles still at
        // -1.
        if (HasFatalFailure()) return;
        // Opaque alpha, so unscaled draws of the pattern copy its colours unblended and each pixel
        // can be compared exactly.
        pattern = makeImage(screenWidth, screenHeight,
                            [](int x, int y) { return 0xFF000000u | patternAt(x, y); });
        // One colour throughout, so any scaling or filtering of it can only give the marker
        // wherever it covers.
        solid = solidImage(8, 8, 0xFF000000u | marker);
        ASSERT_GE(pattern, 0);
        ASSERT_GE(solid, 0);
    }

    ImageHandle pattern = -1, solid = -1;
};

struct Clip {
    const char* what;
    int x1, y1, x2, y2;
};
// The inner clip leaves a margin of 8 columns and 6 rows on each side.
const Clip clips[] = {{"whole screen", 0, 0, screenWidth, screenHeight},
                      {"inner clip", 8, 6, 632, 474}};

// `colour` where the clip and the rectangle of the corners (in either order) meet, the background
// elsewhere.
std::function<uint32_t(int, int)> coveredInClip(const Clip& clip, const Corners& c,
                                                uint32_t colour) {
    // Corners are ordered here, so the expected area is the same whichever way round the call gave
    // them.
    const int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
    const int top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2);
    return [=](int x, int y) {
        return inside(x, y, clip.x1, clip.y1, clip.x2, clip.y2) &&
                       inside(x, y, left, top, right, bottom)
                   ? colour
                   : background;
    };
}

TEST_P(GraphicsClipTest, UnscaledImageDrawsTakeOnlyWhatLiesInSourceTargetAndClip) {
    // Source and destination as the case gives them, and the destination moved away from the
    // source so that the image's edges and the screen's cut in different places.
    struct Placement {
        const char* what;
        int shiftX, shiftY;
    };
    // The moved placement puts the destination 37 right and 23 up from the source.
    const Placement placements[] = {{"in place", 0, 0}, {"moved", 37, -23}};
    for (const Corners& c : cornerCases) {
        for (const Clip& clip : clips) {
            for (const Placement& place : placements) {
                for (int mirror : {0, 1}) {
                    for (int brightness : {255, 254}) {
                        SCOPED_TRACE(std::string(c.what) + ", " + clip.what + ", " + place.what +
                                     (mirror ? ", mirrored" : "") +
                                     (brightness < 255 ? ", dimmed" : ""));
                        fill(background);
                        setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
                        setBrightness(brightness, brightness, brightness);
                        // The width and height are zero for the empty cases and negative for the
                        // reversed ones. The source test below then rejects every pixel, so the
                        // screen is expected to stay background.
                        const int width = c.x2 - c.x1, height = c.y2 - c.y1;
                        const int dx = c.x1 + place.shiftX, dy = c.y1 + place.shiftY;
                        EXPECT_EQ(
                            drawImagePart(dx, dy, c.x1, c.y1, width, height, pattern, 0, mirror),
                            0);
                        resetDrawingState();
                        wrongPixels(screen(), [&](int x, int y) {
                            if (!inside(x, y, clip.x1, clip.y1, clip.x2, clip.y2))
                                return background;
                            // The source pixel that lands here, if any.
                            const int sx = mirror ? c.x1 + (dx + width - 1 - x) : c.x1 + (x - dx);
                            const int sy = c.y1 + (y - dy);
                            // The pixel must lie both in the asked source rectangle and in the
                            // pattern image itself, which spans exactly the screen.
                            if (!inside(sx, sy, c.x1, c.y1, c.x2, c.y2) ||
                                !inside(sx, sy, 0, 0, screenWidth, screenHeight))
                                return background;
                            const uint32_t colour = patternAt(sx, sy);
                            return brightness < 255 ? dimmed(colour) : colour;
                        });
                    }
                }
            }
        }
    }
}

// The destination is a 100x80 image, which acts as its own clip; source and destination
// coordinates are the same.
TEST_P(GraphicsClipTest, UnscaledDrawsIntoASmallImageTakeOnlyWhatLiesInIt) {
    constexpr int width = 100, height = 80;
    const ImageHandle target = createBlankImage(width, height, 0);
    ASSERT_GE(target, 0);
    for (const Corners& c : cornerCases) {
        for (int brightness : {255, 254}) {
            SCOPED_TRACE(std::string(c.what) + (brightness < 255 ? ", dimmed" : ""));
            // The draw goes into the small image and is shown afterwards by drawing that image at
            // (0, 0) on the back buffer.
            ASSERT_EQ(selectDrawTarget(target), 0);
            fill(background);
            setBrightness(brightness, brightness, brightness);
            EXPECT_EQ(
                drawImagePart(c.x1, c.y1, c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1, pattern, 0, 0), 0);
            ASSERT_EQ(selectDrawTarget(BackBufferTarget), 0);
            fill(background);
            drawImage(0, 0, target, 0);
            wrongPixels(screen(), [&](int x, int y) {
                // Outside the small image's extent, only the background fill of the back buffer
                // shows.
                if (!inside(x, y, 0, 0, width, height) || !inside(x, y, c.x1, c.y1, c.x2, c.y2))
                    return background;
                return brightness < 255 ? dimmed(patternAt(x, y)) : patternAt(x, y);
            });
        }
    }
}

TEST_P(GraphicsClipTest, WholeImageDrawsAtAnyPlace) {
    // A 70x40 part of the pattern from (100, 50), placed at each case's first corner, with any
    // case's second corner left unused.
    const ImageHandle small = deriveSubImage(100, 50, 70, 40, pattern);
    ASSERT_GE(small, 0);
    for (const Corners& c : cornerCases) {
        for (const Clip& clip : clips) {
            SCOPED_TRACE(std::string(c.what) + ", " + clip.what);
            fill(background);
            setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
            // Opacity 254 sends the draw through blending, so the colours inside are compared as
            // near rather than exact.
            setBlending(BlendAlpha, 254);
            EXPECT_EQ(drawImage(c.x1, c.y1, small, 0), 0);
            resetDrawingState();
            const std::vector<uint32_t> drawn = screen();
            wrongPixels(drawn, [&](int x, int y) {
                if (!inside(x, y, clip.x1, clip.y1, clip.x2, clip.y2) ||
                    !inside(x, y, c.x1, c.y1, c.x1 + 70, c.y1 + 40))
                    return background;
                // Inside both the clip and the image, the drawn pixel is taken as its own
                // expectation; only the pixels outside are checked here, and the contents are
                // checked by the loop below.
                return drawn[static_cast<size_t>(y) * screenWidth + x];
            });
            // Inside, each pixel is the image's own, nearly opaque.
            for (int y = std::max(c.y1, clip.y1); y < std::min(c.y1 + 40, clip.y2); ++y)
                for (int x = std::max(c.x1, clip.x1); x < std::min(c.x1 + 70, clip.x2); ++x)
                    ASSERT_TRUE(colourNear(drawn[static_cast<size_t>(y) * screenWidth + x],
                                           patternAt(x - c.x1 + 100, y - c.y1 + 50)))
                        << x << ", " << y;
        }
    }
}

TEST_P(GraphicsClipTest, ScaledDrawsCoverExactlyTheirCornersInsideTheClip) {
    // A solid capture (kept pixels where the kit keeps them) and a solid loaded image, each
    // scaled with either filter, plain and dimmed.
    fill(marker);
    // A 48x32 image holding a capture of the marker-filled screen.
    const ImageHandle capture = createBlankImage(48, 32, 0);
    ASSERT_EQ(GetDrawScreenGraph(0, 0, 48, 32, capture, 1), 0);
    struct Source {
        const char* what;
        ImageHandle image;
    };
    const Source sources[] = {{"capture", capture}, {"loaded image", solid}};
    for (const Corners& c : cornerCases) {
        for (const Clip& clip : clips) {
            for (const Source& source : sources) {
                for (int filter : {0, 1}) {
                    for (int brightness : {255, 254}) {
                        SCOPED_TRACE(std::string(c.what) + ", " + clip.what + ", " + source.what +
                                     ", filter " + std::to_string(filter) +
                                     (brightness < 255 ? ", dimmed" : ""));
                        fill(background);
                        setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
                        setScaleFilter(filter);
                        setBrightness(brightness, brightness, brightness);
                        // The corners go in as given, reversed ones included, and the expectation
                        // uses their ordered area.
                        EXPECT_EQ(drawImageStretched(c.x1, c.y1, c.x2, c.y2, source.image, 0), 0);
                        resetDrawingState();
                        const uint32_t colour = brightness < 255 ? dimmed(marker) : marker;
                        wrongPixels(screen(), coveredInClip(clip, c, colour));
                    }
                }
            }
        }
    }
}

TEST_P(GraphicsClipTest, RectanglesCoverExactlyTheirCornersInsideTheClip) {
    for (const Corners& c : cornerCases) {
        for (const Clip& clip : clips) {
            // A filled rectangle, fully opaque and half transparent, is expected to be exactly
            // laidOver(marker, opacity, background) everywhere it covers.
            for (int opacity : {255, 128}) {
                SCOPED_TRACE(std::string(c.what) + ", " + clip.what + ", opacity " +
                             std::to_string(opacity));
                fill(background);
                setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
                setBlending(BlendAlpha, opacity);
                EXPECT_EQ(drawRectangle(c.x1, c.y1, c.x2, c.y2, marker, 1), 0);
                resetDrawingState();
                wrongPixels(screen(),
                            coveredInClip(clip, c, laidOver(marker, opacity, background)));
            }
        }
    }
}

// Only the inner clip is used, and only that nothing lands outside it is checked; what is drawn
// inside is accepted as it stands.
TEST_P(GraphicsClipTest, OutlinesLinesAndTurnedImagesStayInsideTheClip) {
    const Clip& clip = clips[1];
    for (const Corners& c : cornerCases) {
        SCOPED_TRACE(c.what);
        fill(background);
        setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
        for (int opacity : {255, 100}) {
            setBlending(BlendAlpha, opacity);
            EXPECT_EQ(drawRectangle(c.x1, c.y1, c.x2, c.y2, marker, 0), 0);
            EXPECT_EQ(drawLineSegment(c.x1, c.y1, c.x2, c.y2, marker, 1), 0);
            EXPECT_EQ(drawLineSegment(c.x1, c.y2, c.x2, c.y1, marker, 2), 0);
            // The scale grows with the case's width. For "larger than the screen", 840 / 64 + 0.5
            // = 13.625, so the 8x8 image spans about 109 pixels turned by 0.3 radians, reaching
            // past the clip.
            EXPECT_EQ(drawImageRotated((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2,
                                       std::abs(c.x2 - c.x1) / 64.0 + 0.5, 0.3, solid, 0, 0),
                      0);
        }
        resetDrawingState();
        const std::vector<uint32_t> drawn = screen();
        wrongPixels(drawn, [&](int x, int y) {
            return inside(x, y, clip.x1, clip.y1, clip.x2, clip.y2)
                       ? drawn[static_cast<size_t>(y) * screenWidth + x]
                       : background;
        });
    }
}

TEST_P(GraphicsClipTest, CapturesCopyOnlyWhatLiesOnScreenAndInTheImage) {
    struct Target {
        int width, height;
    };
    // Once into an image smaller than the screen, and once into one of the screen's size.
    for (const Target target : {Target{64, 48}, Target{screenWidth, screenHeight}}) {
        const ImageHandle capture = createBlankImage(target.width, target.height, 0);
        ASSERT_GE(capture, 0);
        for (const Corners& c : cornerCases) {
            SCOPED_TRACE(std::string(c.what) + ", into " + std::to_string(target.width) + "x" +
                         std::to_string(target.height));
            // The capture first holds the marker, then the pattern where the case reaches.
            fill(marker);
            // A capture of the marker-filled screen fills the whole image, so any pixel the case's
            // capture does not reach stays marker.
            ASSERT_EQ(GetDrawScreenGraph(0, 0, target.width, target.height, capture, 1), 0);
            resetDrawingState();
            drawImage(0, 0, pattern, 0);
            EXPECT_EQ(GetDrawScreenGraph(c.x1, c.y1, c.x2, c.y2, capture, 1), 0);
            const auto expected = [&](int x, int y) {
                // The capture is shown at (0, 0), so beyond its size the screen keeps its
                // background.
                if (!inside(x, y, 0, 0, target.width, target.height)) return background;
                // Capture pixel (x, y) stands for screen pixel (c.x1 + x, c.y1 + y). For "off the
                // left" (-16, 0), capture columns 0 to 15 keep the marker and column 16 takes
                // screen column 0.
                const int sx = c.x1 + x, sy = c.y1 + y;
                if (inside(sx, sy, c.x1, c.y1, c.x2, c.y2) &&
                    inside(sx, sy, 0, 0, screenWidth, screenHeight))
                    return patternAt(sx, sy);
                return marker;
            };
            // The image's texture, and scaled one to one its kept pixels where it keeps them.
            for (int filter : {0, 1}) {
                SCOPED_TRACE(filter ? "scaled" : "drawn");
                fill(background);
                setScaleFilter(filter);
                if (filter)
                    drawImageStretched(0, 0, target.width, target.height, capture, 0);
                else
                    drawImage(0, 0, capture, 0);
                resetDrawingState();
                wrongPixels(screen(), expected);
            }
        }
    }
}

// Corners at INT_MIN and INT_MAX, where a difference such as x2 - x1 would not fit in an int.
TEST_P(GraphicsClipTest, CornersAtTheEndsOfTheIntRange) {
    const ImageHandle capture = createBlankImage(64, 48, 0);
    ASSERT_GE(capture, 0);
    for (const Clip& clip : clips) {
        SCOPED_TRACE(clip.what);
        const auto inClip = [&](int x, int y) {
            return inside(x, y, clip.x1, clip.y1, clip.x2, clip.y2);
        };
        // Rectangles over everything: filled, the screen is covered; outlined, nothing shows.
        fill(background);
        setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
        // Outlined first, then filled over the whole range with reversed corners; inside the clip
        // every pixel must end up marker.
        EXPECT_EQ(drawRectangle(INT_MAX, INT_MAX, INT_MIN, INT_MIN, marker, 0), 0);
        EXPECT_EQ(drawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, marker, 1), 0);
        resetDrawingState();
        wrongPixels(screen(), [&](int x, int y) { return inClip(x, y) ? marker : background; });
        // Lines across the whole range: one row, one column, the diagonal, a thick row.
        fill(background);
        setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
        EXPECT_EQ(drawLineSegment(INT_MIN, 100, INT_MAX, 100, marker, 1), 0);
        EXPECT_EQ(drawLineSegment(200, INT_MAX, 200, INT_MIN, marker, 1), 0);
        EXPECT_EQ(drawLineSegment(INT_MIN, INT_MIN, INT_MAX, INT_MAX, marker, 1), 0);
        EXPECT_EQ(drawLineSegment(INT_MAX, 300, INT_MIN, 300, marker, 2), 0);
        resetDrawingState();
        const std::vector<uint32_t> lines = screen();
        wrongPixels(lines, [&](int x, int y) {
            // Row 100 and column 200 must be lit wherever they cross the clip. The diagonal
            // (within 1) and the thick row at 300 (within 2) may be either marker or background,
            // and are checked separately below.
            const bool onLine =
                y == 100 || x == 200 || std::abs(x - y) <= 1 || std::abs(y - 300) <= 2;
            const uint32_t drawn = lines[static_cast<size_t>(y) * screenWidth + x];
            return inClip(x, y) && (y == 100 || x == 200 || (onLine && drawn == marker))
                       ? marker
                       : background;
        });
        // The middle of the thick row, at (320, 300), must be lit.
        EXPECT_EQ(lines[static_cast<size_t>(300) * screenWidth + 320], marker);
        // Each row strictly inside the clip must have a lit pixel within one column of the
        // diagonal; with the inner clip that is rows 9 to 472.
        for (int d = std::max(clip.x1, clip.y1) + 1; d < std::min(clip.x2, clip.y2) - 1; ++d) {
            int lit = 0;
            for (int x = d - 1; x <= d + 1; ++x)
                lit += x >= clip.x1 && lines[static_cast<size_t>(d) * screenWidth + x] == marker;
            EXPECT_GE(lit, 1) << "diagonal at row " << d;
        }
        // Unscaled draws and captures whose sums pass the int range take nothing.
        fill(background);
        setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
        // These positions plus the image's size, and these source offsets plus widths, pass
        // INT_MAX or INT_MIN. None of them may touch the screen or the capture.
        EXPECT_EQ(drawImage(INT_MAX, INT_MAX, pattern, 0), 0);
        EXPECT_EQ(drawImage(INT_MIN, INT_MIN, pattern, 0), 0);
        EXPECT_EQ(drawImagePart(0, 0, INT_MAX - 5, 0, 100, 10, pattern, 0, 1), 0);
        EXPECT_EQ(drawImagePart(INT_MAX - 5, 0, 0, 0, INT_MAX, 10, pattern, 0, 0), 0);
        EXPECT_EQ(drawImageRotated(INT_MIN, INT_MAX, 2.0, 1.0, pattern, 0, 0), 0);
        EXPECT_EQ(drawImageRotated(INT_MAX, 240, 1.0, 0.0, solid, 0, 0), 0);
        EXPECT_EQ(GetDrawScreenGraph(INT_MIN, INT_MIN, INT_MAX, INT_MAX, capture, 1), 0);
        EXPECT_EQ(GetDrawScreenGraph(INT_MAX - 10, 0, INT_MAX, 10, capture, 1), 0);
        // Invisible, a scaled draw over the whole range leaves every pixel as it is.
        setBlending(BlendAlpha, 0);
        EXPECT_EQ(drawImageStretched(INT_MIN, 0, INT_MAX, 100, solid, 0), 0);
        resetDrawingState();
        // The capture is still the blank image made with 0, so the two overflowing captures above
        // copied nothing into it.
        drawImage(0, 0, capture, 0);
        wrongPixels(screen(),
                    [&](int x, int y) { return inside(x, y, 0, 0, 64, 48) ? 0u : background; });
        // Scaled draws over the whole range cover what lies in their corners.
        fill(background);
        setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
        // The first stretch covers rows 0 to 99 across the whole width. The second, with reversed
        // y corners, covers columns 300 to 399 over the whole height.
        EXPECT_EQ(drawImageStretched(INT_MIN, 0, INT_MAX, 100, solid, 0), 0);
        EXPECT_EQ(drawImageStretched(300, INT_MAX, 400, INT_MIN, solid, 0), 0);
        resetDrawingState();
        wrongPixels(screen(), [&](int x, int y) {
            return inClip(x, y) && (y < 100 || (x >= 300 && x < 400)) ? marker : background;
        });
    }
}

INSTANTIATE_ON_BOTH_BACK_BUFFERS(GraphicsClipTest);

}  // namespace
