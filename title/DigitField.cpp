#include "title/DigitField.h"

#include <algorithm>

std::array<int8_t, maxDigitPlaces> digitFieldPlaces(int32_t value, int32_t places) {
    places = std::clamp(places, int32_t{1}, maxDigitPlaces);
    int32_t largest = 9;
    for (int32_t k = 1; k < places; ++k) largest = largest * 10 + 9;
    int32_t rest = std::clamp(value, int32_t{0}, largest);

    std::array<int8_t, maxDigitPlaces> digits;
    digits.fill(-1);
    for (int32_t k = places - 1; k >= 0; --k) {
        digits[k] = int8_t(rest % 10);
        rest /= 10;
    }
    for (int32_t k = 0; k < places - 1 && digits[k] == 0; ++k) digits[k] = -1;
    return digits;
}

void drawDigitField(int32_t value, int32_t places, int32_t x, int32_t y, ImageHandle sheet,
                    const SheetRect& firstDigit) {
    const std::array<int8_t, maxDigitPlaces> digits = digitFieldPlaces(value, places);
    for (int32_t k = 0; k < places && k < maxDigitPlaces; ++k) {
        if (digits[k] < 0) continue;
        drawImagePart(x + k * firstDigit.w, y, firstDigit.x + digits[k] * firstDigit.w,
                      firstDigit.y, firstDigit.w, firstDigit.h, sheet, 1, 0);
    }
}
