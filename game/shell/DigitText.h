#pragma once
// Numbers drawn with digit images. A number is zero-padded into a fixed number
// of places; leading zeros are not drawn, but the last place always is, and
// every digit keeps the x of its place, so numbers stand right-aligned in fixed
// columns and zero shows as a single 0.

#include <array>
#include <cstdint>

#include "kit/Graphics.h"

inline constexpr int maxDigitPlaces = 9;

// One number's places, each '0' to '9'.
struct DigitText {
    std::array<char, 12> text{};  // room for any int32 and its terminator
    int places = 0;
    int firstShown = 0;  // the places before it hold leading zeros and are not drawn

    int digitAt(int place) const { return text[place] - '0'; }
};

// Formats value into places (1 to maxDigitPlaces) places. A value that the
// places cannot hold shows as the nearest one they can (0, or all nines), so
// no text ever spills out of its columns or holds a character that is not a digit.
DigitText formatDigits(int32_t value, int places);

// Calls drawDigit(place, digit) for every drawn place, left to right; place 0 is the leftmost.
template <typename DrawDigit>
void forEachShownDigit(int32_t value, int places, DrawDigit&& drawDigit) {
    const DigitText digits = formatDigits(value, places);
    for (int place = digits.firstShown; place < digits.places; ++place) {
        drawDigit(place, digits.digitAt(place));
    }
}

// The usual case: the ten digits lie side by side in one row of a sheet, digit d
// at (sheetX + d * width, sheetY), and place i is drawn at (x + i * width, y).
void drawDigitRow(int32_t value, int places, int x, int y, ImageHandle sheet, int sheetX,
                  int sheetY, int width, int height);
