#pragma once
// The record of one game: combo, totals, per-colour counts and targets, level,
// time bar and score, the panel's and banners' animation state, and the game's
// replay stream.

#include <array>
#include <cstdint>
#include <memory>

#include "game/shell/Counter.h"
#include "layout/SheetPictures.h"
#include "records/ReplayDataStream.h"

enum BannerPhase : int32_t {
    BannerSlideIn = 0,
    BannerZoomOut = 1,
};

// A level-up letter's y steps, frame by frame; entries 0 to 14 are used.
inline constexpr std::array<int32_t, 16> bannerSlideTable = {24, 21, 17, 13, 12, 10, 8,  6,
                                                             4,  2,  4,  2,  -1, -2, -3, -4};

// Size bonus of a colour's tally of 5..12 blocks.
inline constexpr std::array<int32_t, 8> sizeBonusTable = {0, 2, 3, 4, 5, 6, 8, 10};
// Bonus by the number of colours erased in one pass, 0..5; six colours count as five.
inline constexpr std::array<int32_t, 6> colourCountBonusTable = {0, 2, 4, 10, 20, 50};
// The bonus when all six colours have a group in one pass (the table ends at five).
inline constexpr int32_t sixColourBonus = 100;

inline constexpr int32_t scoreLimit = 999999999;

// S ends the game-over screen only once it has been shown more than this many frames.
inline constexpr int32_t gameOverConfirmFrames = 90;
inline constexpr int32_t comboLimit = 9999;
inline constexpr int32_t erasedPerColourLimit = 9999;
inline constexpr int32_t levelLimit = 99;

class ScoreInfo {
public:
    ScoreInfo();
    virtual ~ScoreInfo() = default;

    // Prepares a new game: seeds the generator (a live game draws its seed, a
    // replay loads its file and takes the stored one), sets every field, and
    // starts the recording of a live game.
    void reset(int32_t replayIndex);
    // One more block turned erasing.
    void addCombo();

    int32_t combo = 0;
    int32_t totalErased = 0;
    uint8_t comboPop = 0;
    uint8_t fieldBusy = 0;
    uint8_t chainActive = 0;
    uint8_t timeFrozen = 0;
    uint8_t freezeFlash = 0;
    int32_t comboPopSize = 0;
    int32_t freezeFlashFrame = 0;
    uint8_t comboFading = 0;
    int32_t comboAlpha = 0;
    uint8_t levelUpBanner = 0;
    int32_t maxCombo = 0;
    std::array<int32_t, 6> erasedPerColour{};
    std::array<int32_t, 6> colourTargets{};
    std::array<int32_t, layout::levelUpLetterCount> bannerLetterY{};
    std::array<int32_t, layout::levelUpLetterCount> bannerSlideStep{};
    int32_t bannerFrame = 0;
    int32_t bannerPhase = BannerSlideIn;
    std::array<int32_t, layout::levelUpLetterCount> bannerZoom{};
    int32_t levelDigitAlpha = 255;
    int32_t levelDigitZoom = 0;
    int32_t level = 1;
    std::array<int32_t, layout::gameOverLetterCount> gameOverLetterAlpha{};
    int32_t gameOverFrames = 0;
    std::array<int32_t, layout::gameOverLetterCount> gameOverLetterOrder{};
    int32_t timeBar = 0;
    int32_t timeLimit = 7200;
    uint8_t draining = 0;
    int32_t score = 0;
    std::unique_ptr<ReplayDataStream> replayStream;
    Counter warningBlink;
};
