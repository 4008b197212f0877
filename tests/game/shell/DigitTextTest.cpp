// Numbers drawn with digit images: zero-padded places, leading zeros left out,
// every digit at its place's x.

#include <string>

#include "game/shell/DigitText.h"
#include "kit/GraphicsFixture.h"

namespace {

TEST(DigitTextTest, LeadingZerosAreSkippedButTheLastPlaceAlwaysShows) {
    struct Case {
        int32_t value;
        int places;
        const char* shown;  // the drawn places, right-aligned in the text
        int firstShown;
    };
    const Case cases[] = {
        {0, 4, "0", 3},
        {7, 2, "7", 1},
        {1234, 4, "1234", 0},
        {1234, 6, "1234", 2},
        {10, 2, "10", 0},
        {990, 3, "990", 0},
        {9999, 4, "9999", 0},
        {999999999, 9, "999999999", 0},
        {100, 9, "100", 6},
        // Values that the places cannot hold show as the nearest one they can:
        // a total erased above 999999 stays 999999 in its six places.
        {1234567, 6, "999999", 0},
        {1000000, 6, "999999", 0},
        {-5, 4, "0", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.places));
        const DigitText digits = formatDigits(c.value, c.places);
        EXPECT_EQ(digits.places, c.places);
        EXPECT_EQ(digits.firstShown, c.firstShown);
        std::string shown;
        forEachShownDigit(c.value, c.places, [&](int place, int digit) {
            EXPECT_GE(place, c.firstShown);
            shown += static_cast<char>('0' + digit);
        });
        EXPECT_EQ(shown, c.shown);
    }
}

using DigitRowTest = GraphicsFixture;

TEST_F(DigitRowTest, EachDigitKeepsTheXOfItsPlace) {
    // A sheet of ten 4x6 digits in row 6 whose red level tells the digit
    // (20 * (d + 1)); row 0 is white so that a wrong source row shows.
    constexpr int w = 4;
    constexpr int h = 6;
    ImageHandle sheet = makeImage(10 * w, 2 * h, [](int x, int y) -> uint32_t {
        if (y < h) return 0xFFFFFFFF;
        return 0xFF000000u | (uint32_t(20 * (x / w + 1)) << 16);
    });
    ASSERT_NE(sheet, -1);
    struct Case {
        int32_t value;
        int places;
        const char* expected;  // per place: the digit drawn there, or '.' for nothing
    };
    const Case cases[] = {
        {0, 4, "...0"},
        {1234, 4, "1234"},
        {305, 9, "......305"},
        {1234567, 6, "999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fill(0x000000);
        drawDigitRow(c.value, c.places, 100, 50, sheet, 0, h, w, h);
        for (int place = 0; place < c.places; ++place) {
            const uint32_t drawn = pixel(100 + place * w + 1, 52);
            if (c.expected[place] == '.') {
                EXPECT_EQ(drawn, 0u) << "place " << place;
            } else {
                EXPECT_EQ(red(drawn), 20 * (c.expected[place] - '0' + 1)) << "place " << place;
                EXPECT_EQ(green(drawn), 0) << "place " << place;
            }
        }
        EXPECT_EQ(pixel(100 + c.places * w, 52), 0u);
    }
}

}  // namespace
