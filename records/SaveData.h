#pragma once
// The ranking of the 20 best games and the eight joypad button masks, kept in
// the save file that both programs read and write whole.

#include <array>
#include <cstdint>

#include "records/LoadResult.h"
#include "records/RankingEntry.h"

constexpr int rankingEntryCount = 20;
constexpr const char* saveFilePath = "./data/saves.tss";
constexpr int saveFileSize = 579;
// Restarts the keystream that scrambles the ranking at every read and write.
constexpr int32_t saveScrambleSeed = 0x54535331;

class SaveData {
public:
    SaveData() = default;
    virtual ~SaveData() = default;

    // Writes the whole file. The generator is seeded with saveScrambleSeed
    // first; it is 220 draws further on only when the file has been written.
    // False when it could not be written; the old file then stays as it was.
    bool save();
    // Reads the whole file into the object.
    LoadResult load();
    // Resets all 20 entries (the header word and masks stay), then saves.
    bool resetRanking();
    // Enters a finished game; the new entry's replay number, or -1 when the
    // game does not rank. Rewrites the save file either way.
    int32_t insertResult(int32_t score, int16_t maxCombo, int32_t totalErased, uint8_t level,
                         const std::array<int32_t, rankingColourCount>& erasedPerColour);

    std::array<RankingEntry, rankingEntryCount> entries = {};
    int16_t headerWord = 0;
    int32_t buttonMaskS = 0x20;
    int32_t buttonMaskZ = 0x40;
    int32_t buttonMaskV = 0x1000;
    int32_t buttonMaskW = 0x10;
    int32_t buttonMaskA = 0x80;
    int32_t buttonMaskX = 0x400;
    int32_t buttonMaskC = 0x800;
    int32_t buttonMaskB = 0x8000;
};
