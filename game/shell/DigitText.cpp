#include "game/shell/DigitText.h"

#include <algorithm>
#include <cstdio>

DigitText formatDigits(int32_t value, int places) {
    DigitText digits;
    digits.places = std::clamp(places, 1, maxDigitPlaces);
    int32_t largest = 9;
    for (int i = 1; i < digits.places; ++i) largest = largest * 10 + 9;
    std::snprintf(digits.text.data(), digits.text.size(), "%0*d", digits.places,
                  static_cast<int>(std::clamp(value, int32_t{0}, largest)));
    while (digits.firstShown < digits.places - 1 && digits.text[digits.firstShown] == '0') {
        ++digits.firstShown;
    }
    return digits;
}

void drawDigitRow(int32_t value, int places, int x, int y, ImageHandle sheet, int sheetX,
                  int sheetY, int width, int height) {
    forEachShownDigit(value, places, [&](int place, int digit) {
        drawImagePart(x + place * width, y, sheetX + digit * width, sheetY, width, height, sheet, 1,
                      0);
    });
}
