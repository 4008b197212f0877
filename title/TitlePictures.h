#pragma once
// The rectangles of the image sheets that the title screen draws from, (x, y)
// width x height in the sheet. A piece repeated along a row (digits, items,
// colour glyphs) is given by its first rectangle and the step to the next.

#include <array>
#include <cstdint>

struct SheetRect {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};

// The background covers the whole screen.
inline constexpr SheetRect titleBackgroundPicture = {0, 0, 640, 480};

// Title sheet.
inline constexpr SheetRect logoPicture = {0, 0, 51, 59};
inline constexpr SheetRect titleLineAPicture = {51, 0, 299, 35};
inline constexpr SheetRect titleLineBPicture = {51, 35, 299, 20};
inline constexpr SheetRect bottomLinePicture = {0, 59, 407, 16};
inline constexpr SheetRect firstMenuItemPicture = {0, 75, 133, 26};
constexpr int32_t menuItemPictureStep = 26;  // down the sheet
inline constexpr SheetRect menuSelectorPicture = {0, 179, 180, 34};
inline constexpr SheetRect logoPanelPicture = {0, 278, 300, 93};
inline constexpr SheetRect firstListDigitPicture = {261, 144, 18, 28};
inline constexpr std::array<SheetRect, 4> columnHeaderPictures = {{
    {180, 167, 48, 19},  // rank
    {180, 186, 52, 19},  // score
    {180, 205, 46, 19},  // level
    {180, 224, 57, 19},  // max combo
}};
inline constexpr SheetRect listBarPicture = {0, 243, 500, 35};
inline constexpr SheetRect arrowUpPicture = {400, 172, 28, 16};
inline constexpr SheetRect arrowDownPicture = {400, 188, 28, 16};
inline constexpr SheetRect replayPromptPicture = {232, 172, 159, 26};

// The help page's text pairs: a line and the line (or key label) under it.
struct HelpPairPictures {
    SheetRect first;
    SheetRect second;
};
inline constexpr std::array<HelpPairPictures, 5> helpPairPictures = {{
    {{139, 75, 76, 23}, {410, 0, 61, 18}},
    {{139, 98, 260, 23}, {410, 0, 61, 18}},
    {{139, 121, 56, 23}, {410, 18, 44, 18}},
    {{139, 144, 122, 23}, {410, 36, 66, 18}},
    {{195, 121, 287, 22}, {216, 75, 222, 15}},
}};

// Status sheet.
inline constexpr std::array<SheetRect, 3> detailLabelPictures = {{
    {178, 257, 45, 17},   // level
    {178, 274, 97, 17},   // max combo
    {178, 291, 110, 17},  // total erased
}};
inline constexpr SheetRect firstColourGlyphPicture = {0, 55, 26, 26};
inline constexpr SheetRect firstDetailDigitPicture = {0, 478, 16, 28};  // y: per line
inline constexpr SheetRect firstScoreDigitPicture = {0, 425, 30, 49};
