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
