#include <algorithm>

#include "game/play/GameScreen.h"
#include "game/shell/MainState.h"
#include "game/shell/SoundController.h"
#include "kit/Sound.h"

namespace {

int32_t sizeBonus(int32_t tally) {
    if (tally <= 4) return 0;
    if (tally >= 13) return 20;
    return sizeBonusTable[tally - 5];
}

int32_t colourCountBonus(int32_t numColours) {
    if (numColours >= static_cast<int32_t>(colourCountBonusTable.size())) return sixColourBonus;
    return colourCountBonusTable[numColours];
}

// The limit falls linearly within each band of ten levels: limit = base - slope * level.
struct TimeLimitBand {
    int32_t lastLevel;
    int32_t base;
    int32_t slope;
};
constexpr TimeLimitBand timeLimitBands[] = {
    {10, 10800, 900}, {20, 18600, 840},         {30, 23400, 720}, {40, 27900, 660},
    {50, 28200, 540}, {60, 29700, 480},         {70, 25800, 360}, {80, 24600, 300},
    {90, 16800, 180}, {levelLimit, 12180, 120},
};

}  // namespace

void GameScreen::addScore(int32_t total, const std::array<int32_t, 6>& tallies,
                          int32_t numColours) {
    if (total == 0) return;
    ScoreInfo& s = *scoreInfo;
    const int32_t base = 10 * (s.level + total + s.combo / 5) - 10;
    int32_t multiplier = colourCountBonus(numColours);
    for (int32_t tally : tallies) multiplier += sizeBonus(tally);
    if (multiplier == 0) multiplier = 1;
    const int64_t score = int64_t{s.score} + int64_t{multiplier} * base;
    s.score = static_cast<int32_t>(std::min<int64_t>(score, scoreLimit));
}

int32_t GameScreen::timeLimitForLevel() const {
    const int32_t level = scoreInfo->level;
    for (const TimeLimitBand& band : timeLimitBands) {
        if (level <= band.lastLevel) return band.base - band.slope * level;
    }
    const TimeLimitBand& last = timeLimitBands[std::size(timeLimitBands) - 1];
    return last.base - last.slope * level;
}

void GameScreen::levelUpCheck() {
    ScoreInfo& s = *scoreInfo;
    if (s.level >= levelLimit) return;
    for (size_t k = 0; k < s.erasedPerColour.size(); ++k) {
        if (s.erasedPerColour[k] < s.colourTargets[k]) return;
    }
    SoundController& sound = *mainState->soundController;
    sound.playEffect(SeLevelUp);
    s.level += 1;
    s.colourTargets.fill(s.level * 10);
    s.levelUpBanner = 1;
    s.draining = 1;
    s.levelDigitZoom = 0;
    s.levelDigitAlpha = 255;
    sound.fadeStep = 3;
    setPlaybackRate(44100, sound.currentBgm);
    switch (s.level / 15) {
        case 1:
            sound.playBgm(BgmLevel15);
            break;
        case 2:
            sound.playBgm(BgmLevel30);
            break;
        case 3:
            sound.playBgm(BgmLevel45);
            break;
        case 4:
            sound.playBgm(BgmTitle);
            break;
        default:
            break;
    }
}
