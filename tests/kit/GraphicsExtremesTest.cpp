// Every drawing call at the far ends of its arguments: clip rectangles and views with corners at
// the ends of the int range, scaled draws tens of thousands of pixels large, images turned at
// scales of hundreds, lines of any thickness. Each draws what lands on the target, computed here
// from where each pixel comes from.

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/GraphicsFixture.h"

namespace {

// These must match the fixture's screen size. The scans below index screen() as screenWidth times
// screenHeight pixels.
constexpr int screenWidth = 640, screenHeight = 480;
constexpr uint32_t background = 0x203040;
// Its channels differ from the background and from every tile colour, so a stray marker pixel
// always shows as wrong.
constexpr uint32_t marker = 0x5A0F96;

// A small image with a colour of its own in every pixel, so that a pixel from any other place
// shows.
constexpr int tileWidth = 8, tileHeight = 6;
// Red is 0x10 + 29x, green is 0x20 + 37y and blue is 0x30 + 11(x + y). Over an 8x6 tile these
// reach at most 0xDB, 0xD5 and 0xB4, so no channel carries into the next and every pixel has its
// own colour.
uint32_t tileColour(int x, int y) {
    return 0x102030u + static_cast<uint32_t>(x * 29) * 0x10000u +
           static_cast<uint32_t>(y * 37) * 0x100u + static_cast<uint32_t>((x + y) * 11);
}

// Uses half-open bounds, matching the exclusive right and bottom edges of clips and draws. When
// left is at least right, it is false for every x.
bool inside(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

struct Clip {
    const char* what;
    int x1, y1, x2, y2;
};
// The stretch and rotation tests repeat each case under both: once with nothing cut, and once with
// edges in the middle of the screen.
const Clip clips[] = {{"whole screen", 0, 0, screenWidth, screenHeight},
                      {"small clip", 100, 120, 200, 220}};

class GraphicsExtremesTest : public GraphicsBothPathsFixture {
protected:
    // If the base SetUp failed, tile stays -1 and the tile is never built.
    void SetUp() override {
        GraphicsBothPathsFixture::SetUp();
        if (HasFatalFailure()) return;
        tile = makeImage(tileWidth, tileHeight,
                         [](int x, int y) { return 0xFF000000u | tileColour(x, y); });
        ASSERT_GE(tile, 0);
    }

    ImageHandle tile = -1;
};

TEST_P(GraphicsExtremesTest, ClipRectanglesWithEndsAtTheIntLimits) {
    const Clip cases[] = {
        {"the whole range", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {"from just off the screen to the end", -10, -10, INT_MAX, INT_MAX},
        {"from the start to inside", INT_MIN, INT_MIN, 100, 50},
        {"from inside to the end", 600, 400, INT_MAX, INT_MAX},
        {"reversed over the whole range", INT_MAX, INT_MAX, INT_MIN, INT_MIN},
        {"wholly past the end", INT_MAX - 5, 0, INT_MAX, 480},
    };
    for (const Clip& c : cases) {
        SCOPED_TRACE(c.what);
        fill(background);
        setClipRect(c.x1, c.y1, c.x2, c.y2);
        // The rectangle covers the whole screen in marker, and the tile then overwrites its
        // top-left 8x6. Only the clip decides what shows.
        EXPECT_EQ(drawRectangle(0, 0, screenWidth, screenHeight, marker, 1), 0);
        EXPECT_EQ(drawImage(0, 0, tile, 1), 0);
        resetDrawingState();
        // Expected colours: the background outside the clip, the tile colour inside its 8x6
        // corner, and the marker elsewhere. For the reversed case, x >= INT_MAX fails for every
        // screen x, so the whole screen must keep the background.
        wrongPixels(screen(), [&](int x, int y) {
            if (!(int64_t{x} >= c.x1 && int64_t{x} < c.x2 && int64_t{y} >= c.y1 &&
                  int64_t{y} < c.y2))
                return background;
            return x < tileWidth && y < tileHeight ? tileColour(x, y) : marker;
        });
    }
}

TEST_P(GraphicsExtremesTest, ViewsWithCornersAtTheIntLimits) {
    struct Case {
        const char* what;
        int x, y, width, height;
        // The area of the tile the view covers, which is the expected result of deriveSubImage
        // cutting the requested rectangle to the tile.
        int left, top, right, bottom;  // the view in the tile; right 0: none
    };
    const Case cases[] = {
        {"starting at the end", INT_MAX, 0, 10, 10, 0, 0, 0, 0},
        {"starting at the start", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0},
        {"reaching to the end", 3, 2, INT_MAX, INT_MAX, 3, 2, tileWidth, tileHeight},
        {"from before the start to the end", -10, -10, INT_MAX, INT_MAX, 0, 0, tileWidth,
         tileHeight},
        {"from the start over the tile", INT_MIN, 1, INT_MAX, 2, 0, 0, 0, 0},
        {"ending at the end", 2, INT_MAX - 3, 3, 3, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests that start past either end of the tile, or never reach into it, must give -1.
        const ImageHandle view = deriveSubImage(c.x, c.y, c.width, c.height, tile);
        if (c.right == 0) {
            EXPECT_EQ(view, -1);
            continue;
        }
        ASSERT_GE(view, 0);
        fill(background);
        EXPECT_EQ(drawImage(10, 10, view, 0), 0);
        wrongPixels(screen(), [&](int x, int y) {
            // Screen pixel (x, y) maps to tile pixel (x - 10 + left, y - 10 + top). In "reaching
            // to the end", the view of columns 3..7 and rows 2..5 lands at 10..14 by 10..13. In
            // "from before the start", the view starts at the tile's own origin, with no offset.
            const int sx = x - 10 + c.left, sy = y - 10 + c.top;
            return inside(sx, sy, c.left, c.top, c.right, c.bottom) ? tileColour(sx, sy)
                                                                    : background;
        });
    }
}

// A scaled draw's colour at screen pixel (x, y), or the background where it does not land.
// Pixel i of a span of `length` from `start` shows source (i + 0.5) * count / length, nearest or
// between the two nearest pixel centres.
struct AxisPick {
    // The two source indices to blend, with weight being the share taken from second. For nearest
    // both indices are the same and weight is 0.
    int first, second;
    double weight;
};
// Example with length 100 and count 8 at i = 10: position = 10.5*8/100 = 0.84. Nearest picks 0.
// Linear shifts by half a pixel to 0.34 and picks 0 and 1 with weight 0.34. Mirroring first turns
// i into length - 1 - i.
AxisPick pickOnAxis(int64_t i, int64_t length, int count, bool mirror, bool linear) {
    if (mirror) i = length - 1 - i;
    const double position = (static_cast<double>(i) + 0.5) * count / static_cast<double>(length);
    if (!linear) {
        // The min keeps the index below count when rounding puts position on count itself.
        const int p = std::min(count - 1, static_cast<int>(std::floor(position)));
        return AxisPick{p, p, 0.0};
    }
    const double shifted = position - 0.5;
    // Past the first or last pixel centre, linear sampling holds the edge colour instead of
    // blending in an out-of-range neighbour.
    if (shifted <= 0.0) return AxisPick{0, 0, 0.0};
    if (shifted >= count - 1) return AxisPick{count - 1, count - 1, 0.0};
    const int left = static_cast<int>(std::floor(shifted));
    return AxisPick{left, left + 1, shifted - left};
}

// A colour of opacity a laid over another, channel by channel, as the blenders compute it.
uint32_t laidOver(uint32_t colour, int a, uint32_t below) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
        out |= ((below >> shift & 0xFF) * (255 - a) / 255 + (colour >> shift & 0xFF) * a / 255)
               << shift;
    return out;
}

// Interpolates each channel by weight and rounds to the nearest integer. It is used first across
// and then down for bilinear samples.
uint32_t mix(uint32_t a, uint32_t b, double weight) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double value = (a >> shift & 0xFF) * (1 - weight) + (b >> shift & 0xFF) * weight;
        out |= static_cast<uint32_t>(std::lround(value)) << shift;
    }
    return out;
}

// Each case runs under both clips, both filters and two opacities. The screen is recomputed from
// pickOnAxis, so any pixel taken from the wrong place or left uncovered counts as wrong.
TEST_P(GraphicsExtremesTest, StretchedDrawsTensOfThousandsLargeShowTheirVisiblePart) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
    };
    // Source columns change at x = 320 and rows at y = 240 in the first cases.
    const Case cases[] = {
        {"32000 x 24000 about the screen", -15680, -11760, 16320, 12240},
        {"mirrored both ways", 16320, 12240, -15680, -11760},
        {"16000 square", -7700, -7800, 8300, 8200},
        {"40000 wide, on screen height", -19700, 50, 20300, 430},
        {"4,000,000 tall", 100, -2000000, 540, 2000000},
        {"over the whole int range", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {"far off the screen", 30000, 0, 70000, 40000},
    };
    for (const Case& c : cases) {
        for (const Clip& clip : clips) {
            for (int filter : {0, 1}) {
                for (int opacity : {255, 150}) {
                    SCOPED_TRACE(std::string(c.what) + ", " + clip.what + ", filter " +
                                 std::to_string(filter) + ", opacity " + std::to_string(opacity));
                    fill(background);
                    setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
                    setScaleFilter(filter);
                    setBlending(BlendAlpha, opacity);
                    EXPECT_EQ(drawImageStretched(c.x1, c.y1, c.x2, c.y2, tile, 1), 0);
                    resetDrawingState();
                    // The width and height are computed in 64 bits because spans such as INT_MAX -
                    // INT_MIN overflow int.
                    const int64_t left = std::min(c.x1, c.x2), top = std::min(c.y1, c.y2);
                    const int64_t width = std::abs(int64_t{c.x2} - c.x1);
                    const int64_t height = std::abs(int64_t{c.y2} - c.y1);
                    const std::vector<uint32_t> drawn = screen();
                    int wrong = 0;
                    for (int y = 0; y < screenHeight; ++y) {
                        for (int x = 0; x < screenWidth; ++x) {
                            const uint32_t got = drawn[static_cast<size_t>(y) * screenWidth + x];
                            // A pixel lands only if it is inside the clip and inside the drawn
                            // span. Every other pixel must keep the background.
                            const bool lands = inside(x, y, clip.x1, clip.y1, clip.x2, clip.y2) &&
                                               x >= left && x - left < width && y >= top &&
                                               y - top < height;
                            if (!lands) {
                                wrong += got != background;
                                continue;
                            }
                            // The axis counts as mirrored when the corners are given in reverse
                            // order.
                            const AxisPick u =
                                pickOnAxis(x - left, width, tileWidth, c.x2 < c.x1, filter == 1);
                            const AxisPick v =
                                pickOnAxis(y - top, height, tileHeight, c.y2 < c.y1, filter == 1);
                            // Blends the two columns in each of the two rows, then blends the
                            // rows, which is the bilinear sample. For nearest, all four reads are
                            // the same pixel.
                            const uint32_t colour =
                                mix(mix(tileColour(u.first, v.first), tileColour(u.second, v.first),
                                        u.weight),
                                    mix(tileColour(u.first, v.second),
                                        tileColour(u.second, v.second), u.weight),
                                    v.weight);
                            const uint32_t expected =
                                opacity == 255 ? colour : laidOver(colour, opacity, background);
                            // The colour must be exact for opaque nearest draws; linear or
                            // translucent draws may be off by up to 3. Only the first mismatch is
                            // reported in detail, and the rest are counted.
                            if (!colourNear(got, expected, filter == 1 || opacity < 255 ? 3 : 0) &&
                                wrong++ == 0)
                                ADD_FAILURE() << "first at (" << x << ", " << y << "): " << std::hex
                                              << got << " instead of " << expected;
                        }
                    }
                    EXPECT_EQ(wrong, 0);
                }
            }
        }
    }
}

TEST_P(GraphicsExtremesTest, ImagesTurnedAtScalesOfHundredsShowTheirVisiblePart) {
    struct Case {
        const char* what;
        int x, y;
        double scale, angle;
        int mirror;
    };
    // At scale 1000 the 8x6 tile measures 8000 by 6000, half-size 4000 by 3000. Centred at (4320,
    // 3240), its top-left corner falls on (320, 240).
    const Case cases[] = {
        {"scale 300 about the centre", 320, 240, 300.0, 0.3, 0},
        {"scale 300 mirrored", 320, 240, 300.0, -1.1, 1},
        {"scale 1000 with an edge across the screen", 320 + 3800, 240, 1000.0, 0.2, 0},
        {"scale 1000 with a corner on the screen", 320 + 4000, 240 + 3000, 1000.0, 0.0, 0},
        {"scale 1e9", 0, 0, 1e9, 2.0, 0},
    };
    for (const Case& c : cases) {
        for (const Clip& clip : clips) {
            for (int opacity : {255, 150}) {
                SCOPED_TRACE(std::string(c.what) + ", " + clip.what + ", opacity " +
                             std::to_string(opacity));
                fill(background);
                setClipRect(clip.x1, clip.y1, clip.x2, clip.y2);
                setBlending(BlendAlpha, opacity);
                EXPECT_EQ(drawImageRotated(c.x, c.y, c.scale, c.angle, tile, 1, c.mirror), 0);
                resetDrawingState();
                const std::vector<uint32_t> drawn = screen();
                // The colour that lands at a screen point, or the background.
                const auto expectedAt = [&](double px, double py) {
                    // Inverts the draw: rotates the screen offset back by the angle, divides by
                    // the scale, and moves the origin from the tile's centre to its corner.
                    // Truncating u and v then picks the nearest source pixel.
                    const double dx = px - c.x, dy = py - c.y;
                    double u = (dx * std::cos(c.angle) + dy * std::sin(c.angle)) / c.scale +
                               tileWidth / 2.0;
                    const double v = (-dx * std::sin(c.angle) + dy * std::cos(c.angle)) / c.scale +
                                     tileHeight / 2.0;
                    // Mirroring flips u across the tile's width after the rotation is undone.
                    if (c.mirror) u = tileWidth - u;
                    if (!(u >= 0 && u < tileWidth && v >= 0 && v < tileHeight)) return background;
                    const uint32_t colour = tileColour(static_cast<int>(u), static_cast<int>(v));
                    return opacity == 255 ? colour : laidOver(colour, opacity, background);
                };
                int wrong = 0;
                for (int y = 0; y < screenHeight; ++y) {
                    for (int x = 0; x < screenWidth; ++x) {
                        const uint32_t got = drawn[static_cast<size_t>(y) * screenWidth + x];
                        if (!inside(x, y, clip.x1, clip.y1, clip.x2, clip.y2)) {
                            wrong += got != background;
                            continue;
                        }
                        // A pixel whose centre lies on an edge between source pixels may take
                        // either.
                        bool near = false;
                        // Tries the pixel centre and eight points 0.02 pixels around it. A pixel
                        // whose centre lies on a boundary between source pixels passes with either
                        // neighbour.
                        for (double ox : {0.0, -0.02, 0.02})
                            for (double oy : {0.0, -0.02, 0.02})
                                near = near ||
                                       colourNear(got, expectedAt(x + 0.5 + ox, y + 0.5 + oy), 1);
                        if (!near && wrong++ == 0)
                            ADD_FAILURE() << "first at (" << x << ", " << y << "): " << std::hex
                                          << got << " instead of " << expectedAt(x + 0.5, y + 0.5);
                    }
                }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST_P(GraphicsExtremesTest, LinesOfAnyThicknessCoverWhatLiesOnTheScreen) {
    // Which pixels a line covers, with one pixel's give at its sides.
    enum Cover { Covered, Uncovered, EitherWay };
    struct Case {
        const char* what;
        int x1, y1, x2, y2, thickness;
        std::function<Cover(int x, int y)> cover;
    };
    // Covered when at is at least 1 inside [low, high], Uncovered when more than 1 outside it, and
    // EitherWay in between.
    const auto band = [](double low, double high, double at) {
        return at >= low + 1 && at <= high - 1 ? Covered
               : at < low - 1 || at > high + 1 ? Uncovered
                                               : EitherWay;
    };
    // A line thicker than the screen covers what lies between its ends, measured along it.
    const auto betweenEnds = [&](int x1, int y1, int x2, int y2) {
        // Projects (x, y) onto the line's direction, measured from (x1, y1). The band then spans
        // from 0 to length, so coverage is expected to stop at the line's ends with nothing beyond
        // them.
        const double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
        return
            [=](int x, int y) { return band(0, length, ((x - x1) * dx + (y - y1) * dy) / length); };
    };
    const Case cases[] = {
        {"a million thick, across", 100, 240, 500, 240, 1000000,
         [&](int x, int) { return band(100, 500, x); }},
        {"as thick as can be, slanting", 200, 100, 440, 380, INT_MAX,
         betweenEnds(200, 100, 440, 380)},
        {"as thick as can be, short and slanting", 300, 200, 350, 230, INT_MAX,
         betweenEnds(300, 200, 350, 230)},
        {"the whole range, as thick as can be", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX,
         [](int, int) { return Covered; }},
        {"100000 thick, far ends", -30000, -20000, 30000, 20000, 100000,
         [](int, int) { return Covered; }},
        {"201 thick, down, far ends", 320, -5000, 320, 5000, 201,
         [&](int x, int) { return band(220, 420, x); }},
        {"a point a million thick", 320, 240, 320, 240, 1000000, [](int, int) { return Covered; }},
        {"thick, wholly off the screen", -5000, -5000, -4000, -3000, 1000,
         [](int, int) { return Uncovered; }},
    };
    for (const Case& c : cases) {
        for (int opacity : {255, 150}) {
            SCOPED_TRACE(std::string(c.what) + ", opacity " + std::to_string(opacity));
            fill(background);
            setBlending(BlendAlpha, opacity);
            EXPECT_EQ(drawLineSegment(c.x1, c.y1, c.x2, c.y2, marker, c.thickness), 0);
            resetDrawingState();
            const uint32_t colour = opacity == 255 ? marker : laidOver(marker, opacity, background);
            const std::vector<uint32_t> drawn = screen();
            int wrong = 0;
            for (int y = 0; y < screenHeight; ++y) {
                for (int x = 0; x < screenWidth; ++x) {
                    const uint32_t got = drawn[static_cast<size_t>(y) * screenWidth + x];
                    const Cover cover = c.cover(x, y);
                    // An EitherWay pixel passes if it kept the background or took the line colour.
                    // Other pixels must match their one expected colour within 1.
                    const bool right =
                        cover == EitherWay
                            ? got == background || colourNear(got, colour, 1)
                            : colourNear(got, cover == Covered ? colour : background, 1);
                    if (!right && wrong++ == 0)
                        ADD_FAILURE() << "first at (" << x << ", " << y << "): " << std::hex << got;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_P(GraphicsExtremesTest, AThickLineCutToTheScreenDrawsAsOneThatEndsNearIt) {
    // Down the screen with its ends far off it (cut first) and near it (drawn whole): the same
    // pixels.
    const auto drawn = [](int reach) {
        fill(background);
        setBlending(BlendAlpha, 200);
        drawLineSegment(320, -reach, 320, screenHeight + reach, marker, 201);
        drawLineSegment(-reach, 200, screenWidth + reach, 200, marker, 31);
        resetDrawingState();
        return screen();
    };
    // With reach 100000 the lines must be cut before drawing, while with reach 100 they are drawn
    // whole. The two screens must be identical.
    EXPECT_EQ(drawn(100000), drawn(100));
}

// Creates each TEST_P above once for each back-buffer parameter.
INSTANTIATE_ON_BOTH_BACK_BUFFERS(GraphicsExtremesTest);

}  // namespace
