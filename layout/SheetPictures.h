#pragma once
// Where every picture lies in its image sheet: the one place that gives these
// rectangles. The game and the title draw from them, and the asset table
// (AssetLayout.h) paints the sheets at the same rectangles.

#include <array>
#include <cstdint>

namespace layout {

// A rectangle of an image sheet: (x, y) w x h.
struct SheetRect {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
    bool operator==(const SheetRect&) const = default;
};

// Picture n of a row of equal pictures side by side that starts with `first`.
constexpr SheetRect nthOfRow(const SheetRect& first, int32_t n) {
    return {first.x + first.w * n, first.y, first.w, first.h};
}

// Picture n of a column of equal pictures, each `pitch` pixels below the one before.
constexpr SheetRect nthOfColumn(const SheetRect& first, int32_t n, int32_t pitch) {
    return {first.x, first.y + pitch * n, first.w, first.h};
}

// The block colours, indexed by colour 0..5: the blocks, icons and coloured
// digits are painted in them, and the erase effects draw in them.
inline constexpr std::array<uint32_t, 6> blockColours = {0xC10E0E, 0x4678E8, 0xFF8C00,
                                                         0xF482BB, 0x058106, 0x888888};

// Blocks sheet: 9 turning frames per colour, one row per colour, the grey rows
// 432 pixels lower.
inline constexpr int blockFrameSize = 72;
inline constexpr int blockFramesPerRow = 9;
inline constexpr int blockColourCount = 6;
inline constexpr int greyRowOffset = 432;

// Frame image: the field shows through this window, which is also where the
// visible 8x8 field lies on the play screen.
inline constexpr SheetRect fieldWindow = {20, 40, 400, 400};

// ---- Status sheet.

// Rows of digits: digit d lies d widths to the right of digit 0.
inline constexpr SheetRect comboDigit = {0, 0, 36, 55};
inline constexpr SheetRect countDigit = {0, 81, 15, 18};
inline constexpr SheetRect reachedDigit = {0, 99, 15, 18};
inline constexpr SheetRect levelDigit = {0, 425, 30, 49};
inline constexpr SheetRect resultDigit = {0, 478, 16, 28};
// The digits of colour k lie k row pitches below those of colour 0, each row
// followed by the glyph that stands in front of a pop-up count.
inline constexpr SheetRect colourDigit = {0, 257, 16, 28};
inline constexpr SheetRect countGlyph = {160, 257, 18, 22};
inline constexpr int32_t colourDigitRowPitch = 28;
// The panel's score takes the grey digits.
inline constexpr SheetRect scoreDigit = nthOfColumn(colourDigit, 5, colourDigitRowPitch);

inline constexpr SheetRect cursor = {360, 0, 106, 106};

// Time bar.
inline constexpr SheetRect tabBackground = {305, 185, 55, 23};
inline constexpr SheetRect barBackground = {472, 0, 20, 480};
inline constexpr SheetRect barLabel = {415, 185, 42, 17};
inline constexpr SheetRect tabFrame = {360, 185, 55, 23};
inline constexpr SheetRect barFrame = {492, 0, 20, 480};

// Colour rows and level. The icon of colour k lies k icon widths to the right.
inline constexpr SheetRect colourIcon = {0, 55, 26, 26};
inline constexpr SheetRect separator = {156, 55, 10, 23};
inline constexpr SheetRect levelLabel = {155, 81, 60, 28};
inline constexpr SheetRect levelLine = {0, 474, 180, 2};

// Banners, pause and game over: letter i lies i letter widths to the right of letter 0.
inline constexpr SheetRect levelUpLetter = {0, 141, 43, 49};
inline constexpr int levelUpLetterCount = 7;
inline constexpr SheetRect pauseLetter = {220, 55, 24, 52};
inline constexpr int pauseLetterCount = 5;
inline constexpr SheetRect pauseLine = {0, 476, 300, 2};
inline constexpr SheetRect gameOverLetter = {0, 190, 36, 67};
inline constexpr int gameOverLetterCount = 8;

// Selector.
inline constexpr SheetRect selectorBar = {305, 153, 160, 32};
inline constexpr SheetRect retryLabel = {305, 110, 51, 25};
inline constexpr SheetRect titleLabel = {305, 135, 128, 18};

// Labels of the result panel's rows, which the title's detail panel shares.
inline constexpr SheetRect levelRowLabel = {178, 257, 45, 17};
inline constexpr SheetRect comboRowLabel = {178, 274, 97, 17};
inline constexpr SheetRect totalRowLabel = {178, 291, 110, 17};
inline constexpr SheetRect scoreRowLabel = {178, 308, 123, 21};
inline constexpr std::array<SheetRect, 3> detailLabels = {levelRowLabel, comboRowLabel,
                                                          totalRowLabel};

// ---- Title background: it covers the whole screen.
inline constexpr SheetRect titleBackground = {0, 0, 640, 480};

// ---- Title sheet.
inline constexpr SheetRect logo = {0, 0, 51, 59};
inline constexpr SheetRect titleLineA = {51, 0, 299, 35};
inline constexpr SheetRect titleLineB = {51, 35, 299, 20};
inline constexpr SheetRect bottomLine = {0, 59, 407, 16};
// Menu item i lies i steps down the sheet from the first.
inline constexpr SheetRect firstMenuItem = {0, 75, 133, 26};
inline constexpr int32_t menuItemStep = 26;
inline constexpr SheetRect menuSelector = {0, 179, 180, 34};
inline constexpr SheetRect logoPanel = {0, 278, 300, 93};

// The help page's lines and the key labels under them.
inline constexpr SheetRect keyS = {410, 0, 61, 18};
inline constexpr SheetRect keyZ = {410, 18, 44, 18};
inline constexpr SheetRect keyVB = {410, 36, 66, 18};
inline constexpr std::array<SheetRect, 4> helpLines = {{
    {139, 75, 76, 23},
    {139, 98, 260, 23},
    {139, 121, 56, 23},
    {139, 144, 122, 23},
}};
inline constexpr SheetRect helpLine4a = {195, 121, 287, 22};
inline constexpr SheetRect helpLine4b = {216, 75, 222, 15};
// The help page's text pairs: a line and the line (or key label) under it.
struct HelpPair {
    SheetRect first;
    SheetRect second;
};
inline constexpr std::array<HelpPair, 5> helpPairs = {{
    {helpLines[0], keyS},
    {helpLines[1], keyS},
    {helpLines[2], keyZ},
    {helpLines[3], keyVB},
    {helpLine4a, helpLine4b},
}};

// Ranking list and details.
inline constexpr SheetRect listDigit = {261, 144, 18, 28};
inline constexpr std::array<SheetRect, 4> columnHeaders = {{
    {180, 167, 48, 19},  // rank
    {180, 186, 52, 19},  // score
    {180, 205, 46, 19},  // level
    {180, 224, 57, 19},  // max combo
}};
inline constexpr SheetRect listBar = {0, 243, 500, 35};
inline constexpr SheetRect arrowUp = {400, 172, 28, 16};
inline constexpr SheetRect arrowDown = {400, 188, 28, 16};
inline constexpr SheetRect replayPrompt = {232, 172, 159, 26};

}  // namespace layout
