#pragma once
// One line of the ranking: a finished game's statistics and its replay number.

#include <array>
#include <cstdint>

constexpr int rankingColourCount = 6;

struct RankingEntry {
    int32_t score = 0;
    int16_t maxCombo = 0;
    int32_t totalErased = 0;
    uint8_t level = 1;
    int32_t replayNumber = -1;  // -1: no replay
    std::array<int32_t, rankingColourCount> erasedPerColour = {};

    void reset() { *this = RankingEntry(); }
    bool operator==(const RankingEntry&) const = default;
};
