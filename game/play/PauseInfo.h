#pragma once

#include <array>
#include <cstdint>

enum PausePhase : int32_t {
    PauseShowing = 0,
    PauseLeaving = 1,
};

// The pause word's animation and the grey level the play screen is drawn with.
struct PauseInfo {
    std::array<int32_t, 5> letterOffset{};
    std::array<int32_t, 5> letterAlpha{};
    int32_t frame = 0;
    int32_t phase = PauseShowing;
    int32_t brightness = 255;

    void reset() { *this = PauseInfo(); }
};
