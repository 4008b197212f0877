#include "game/play/ScoreInfo.h"

#include <algorithm>

#include "game/shell/MainState.h"
#include "random/Random.h"
#include "records/SaveData.h"

namespace {

// The order in which the eight game-over letters appear.
constexpr std::array<int32_t, layout::gameOverLetterCount> gameOverLetterOrderTable = {0, 4, 1, 7,
                                                                                       3, 6, 2, 5};

}  // namespace

ScoreInfo::ScoreInfo() : replayStream(std::make_unique<ReplayDataStream>()) {}

void ScoreInfo::reset(int32_t replayIndex) {
    int32_t seed = 0;
    if (replayIndex == -1) {
        // The maximum wraps in the range mapping, so a live seed lies in -2^31..0.
        seed = drawRandomInRange(2147483647);
    } else {
        replayStream->load(mainState->saveData->entries[replayIndex].replayNumber);
        seed = replayStream->seed;
    }
    seedRandom(seed);

    combo = 0;
    totalErased = 0;
    comboPop = 0;
    fieldBusy = 0;
    chainActive = 0;
    timeFrozen = 0;
    freezeFlash = 0;
    comboPopSize = 0;
    freezeFlashFrame = 0;
    comboFading = 0;
    comboAlpha = 0;
    levelUpBanner = 0;
    maxCombo = 0;
    erasedPerColour.fill(0);
    colourTargets.fill(10);
    bannerLetterY.fill(0);
    bannerSlideStep.fill(0);
    bannerFrame = 0;
    bannerPhase = BannerSlideIn;
    bannerZoom.fill(0);
    levelDigitAlpha = 255;
    levelDigitZoom = 0;
    level = 1;
    gameOverLetterAlpha.fill(0);
    gameOverFrames = 0;
    gameOverLetterOrder = gameOverLetterOrderTable;
    timeBar = 0;
    timeLimit = 7200;
    draining = 0;
    score = 0;
    warningBlink.setUp(150, 200, 150);

    if (replayIndex == -1) replayStream->startRecording(seed);
}

void ScoreInfo::addCombo() {
    comboPop = 1;
    comboPopSize = combo >= 700 ? 75 : combo / 10 + 5;
    combo = std::min(combo + 1, comboLimit);
    if (combo > maxCombo) maxCombo = combo;
}
