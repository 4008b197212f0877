#pragma once
// The result panel's opening, rows and lift.

#include <array>
#include <cstdint>

enum ResultPhase : int32_t {
    ResultLineIn = 1,
    ResultPanelOpen = 2,
    ResultRowsIn = 3,
    ResultShown = 4,
};

// Per-frame steps of the opening line: entries 0 to 14 lengthen it, 15 to 24 move it down.
inline constexpr std::array<int32_t, 25> resultLineTable = {
    32, 30, 28, 26, 24, 22, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
// Per-frame growth of the panel's half width.
inline constexpr std::array<int32_t, 20> resultPanelTable = {24, 22, 20, 19, 18, 17, 16, 14, 13, 12,
                                                             11, 10, 9,  8,  7,  6,  5,  4,  3,  2};
// Per-frame lift of the panel as it rises or sinks.
inline constexpr std::array<int32_t, 10> resultLiftTable = {30, 27, 24, 21, 18, 15, 12, 9, 6, 3};
// Source row in the status sheet of the digits of result rows 0 to 9.
inline constexpr std::array<int32_t, 10> resultDigitRows = {478, 478, 478, 257, 285,
                                                            313, 341, 369, 397, 425};

struct ResultInfo {
    int32_t lift = 0;
    int32_t halfWidth = 1;
    int32_t lineLength = 0;
    int32_t phase = ResultLineIn;
    int32_t rowFrame = 0;
    int32_t lineStep = 0;
    int32_t panelStep = 0;
    int32_t lettersAlpha = 255;
    std::array<int32_t, 10> rowAlpha{};
    std::array<int32_t, 10> rowOffset{};
    uint8_t lifted = 0;
    int32_t liftStep = 0;

    void reset() { *this = ResultInfo(); }
};
