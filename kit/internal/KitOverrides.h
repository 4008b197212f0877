#pragma once
// Input, clock and date set by the testing interface, read by the kit's parts in
// place of the real ones. Internal to the kit.

#include <array>
#include <cstdint>

#include "kit/DateTimeRecord.h"

struct KitOverrides {
    struct Pad {
        bool set = false;
        uint32_t bits = 0;
        int pov = -1;
    };
    bool keyboardSet = false;
    std::array<uint8_t, 256> keyboard{};
    std::array<Pad, 4> pads{};
    bool clockSet = false;
    int64_t clock = 0;
    bool dateSet = false;
    DateTimeRecord date{};
};

KitOverrides& kitOverrides();
