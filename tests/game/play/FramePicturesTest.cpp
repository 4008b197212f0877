// Whole frames of the play screen held against pictures recorded from the kit's
// plain SDL drawing (every draw modulated by SDL itself): a frame at rest must
// stay the same pixel for pixel; frames with dimmed or translucent draws may
// move by rounding only, at most two levels per channel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/play/BlockInfo.h"
#include "support/PngWriter.h"

namespace {

struct PictureCase {
    const char* file;  // under tests/game/play/pictures/
    int tolerance;     // levels per channel
    // The part of the screen recorded: (x, y) width x height.
    int x, y, width, height;
    // Brings the game from StatePlaying (zoom over) to the frame to compare.
    std::function<void(class FramePicturesTest&)> reach;
};

// A case shows as its picture's file: the bytes of the struct hold pointers, which differ from
// build to build and would change the tests' listed names.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.file; }

class FramePicturesTest : public GameFixture, public ::testing::WithParamInterface<PictureCase> {
public:
    using GameFixture::fillTimeBar;
    using GameFixture::frames;
    using GameFixture::tap;
    // Every visible block of one colour: one group of 64 that erases at once.
    void eraseWholeField() {
        for (int column = firstPlayColumn; column <= lastPlayColumn; ++column)
            for (int row = firstVisibleRow; row <= lastVisibleRow; ++row)
                screen->cellAt(column, row)->colour = 2;
        screen->detectErasures();
    }
    void startAgainUnderZoom() {
        captureScreen();
        screen->enter();
    }
};

const PictureCase pictureCases[] = {
    {"at-rest.png", 0, 0, 0, 640, 240, [](FramePicturesTest& t) { t.frames(3); }},
    // Brightness 115 reached and the word at rest.
    {"pause.png", 2, 0, 0, 640, 280,
     [](FramePicturesTest& t) {
         t.tap(KeyV);
         t.frames(24);
     }},
    // Blinking blocks with their rings, and the count pop-up half faded.
    {"erase-blink.png", 2, 0, 0, 640, 200,
     [](FramePicturesTest& t) {
         t.eraseWholeField();
         t.frames(17);
     }},
    // Blocks half faded, with their growing outlines.
    {"erase-fade.png", 2, 0, 0, 440, 240,
     [](FramePicturesTest& t) {
         t.eraseWholeField();
         t.frames(121 + 13);
     }},
    // The field greying while the letters fade in.
    {"game-over.png", 2, 0, 0, 640, 240,
     [](FramePicturesTest& t) {
         t.fillTimeBar();
         t.frames(16);
     }},
    // A new game's field dropping in under the zoom of the last one's screen.
    {"zoom.png", 2, 0, 0, 640, 240,
     [](FramePicturesTest& t) {
         t.startAgainUnderZoom();
         t.frames(9);
     }},
};

std::string picturePath(const char* file) {
    const char* source = std::getenv("TILEFALL_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/game/play/pictures/" + file;
}

TEST_P(FramePicturesTest, FrameMatchesItsRecordedPicture) {
    const PictureCase& c = GetParam();
    startGame();
    ASSERT_TRUE(runUntilPlaying());
    ASSERT_TRUE(runUntil([&] { return screen->zoomCounter == 0; }, 40));
    c.reach(*this);

    std::vector<uint32_t> screenPixels;
    int screenWidth = 0, screenHeight = 0;
    ASSERT_TRUE(readBackBuffer(screenPixels, screenWidth, screenHeight));
    int width = 0, height = 0;
    const std::vector<uint32_t> recorded =
        pngwriter::readPngFile(picturePath(c.file), width, height);
    ASSERT_EQ(width, c.width);
    ASSERT_EQ(height, c.height);
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t drawn = screenPixels[(c.y + y) * screenWidth + c.x + x];
            const uint32_t expected = recorded[y * width + x];
            for (int shift : {16, 8, 0}) {
                const int d = std::abs(int(drawn >> shift & 0xFF) - int(expected >> shift & 0xFF));
                if (d > worst) {
                    worst = d;
                    worstX = c.x + x;
                    worstY = c.y + y;
                }
            }
        }
    }
    EXPECT_LE(worst, c.tolerance) << "at (" << worstX << ", " << worstY << ")";
}

INSTANTIATE_TEST_SUITE_P(PlayScreen, FramePicturesTest, ::testing::ValuesIn(pictureCases),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             std::string name;
                             for (const char* p = info.param.file; *p != '.'; ++p)
                                 if (*p != '-') name += *p;
                             return name;
                         });

}  // namespace
