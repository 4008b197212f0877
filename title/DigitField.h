#pragma once
// A number drawn with digit pictures in a fixed column of places, right-aligned:
// leading zeros are not drawn, the last place always is, and every digit keeps
// the x of its place, so zero shows as a single 0.

#include <array>
#include <cstdint>

#include "kit/Graphics.h"
#include "title/TitlePictures.h"

constexpr int32_t maxDigitPlaces = 9;

// The digit of each of the first `places` places, -1 for a leading zero that is
// not drawn. Only a damaged save file holds a value that does not fit: a
// negative one shows as 0, a wider one as the largest the places hold.
std::array<int8_t, maxDigitPlaces> digitFieldPlaces(int32_t value, int32_t places);

// Draws value in `places` places from x; the picture of digit d lies at
// firstDigit moved right by d widths.
void drawDigitField(int32_t value, int32_t places, int32_t x, int32_t y, ImageHandle sheet,
                    const SheetRect& firstDigit);
