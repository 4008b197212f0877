// The overlays over the field: the level-up banner, the pause, the game-over
// letters and the zoom of the captured screen.

#include <cstdint>

#include "game/play/GameScreen.h"
#include "game/play/StatusSheet.h"
#include "game/shell/MainState.h"
#include "kit/Graphics.h"
#include "layout/SheetPictures.h"

namespace {

// Level-up banner: seven letters, with more space before the sixth.
constexpr int bannerLetterWidth = layout::levelUpLetter.w;
constexpr int bannerLetterHeight = layout::levelUpLetter.h;
constexpr int bannerLetterCount = layout::levelUpLetterCount;
constexpr int bannerSlideSteps = 15;
// A letter starts this many frames after the one before it.
constexpr int32_t bannerLetterFramesApart = 5;
constexpr int32_t bannerSlideInLastFrame = 64;
constexpr int32_t bannerZoomSteps = 10;

int bannerLetterX(int i) { return (i < 5 ? 49 : 79) + bannerLetterWidth * i; }

// Pause word: where each letter starts; letters fly in by their offset.
constexpr int pauseWordX = 162;
constexpr int pauseWordY = 90;
constexpr int pauseLineX = 72;
constexpr int pauseLineTopY = 58;
constexpr int pauseLineBottomY = 172;
constexpr int pauseSelectorX = 142;
constexpr int pauseSelectorY = 200;

// Game-over letters: a gap of 20 pixels after the fourth.
constexpr int gameOverLetterY = 100;
constexpr int32_t gameOverLetterFramesApart = 4;

int gameOverLetterX(int letter) {
    return (letter < 4 ? 66 : 86) + layout::gameOverLetter.w * letter;
}

}  // namespace

void GameScreen::drawLevelUpBanner() {
    ScoreInfo& score = *scoreInfo;
    const bool paused = state == StatePaused;
    if (score.bannerPhase == BannerSlideIn) {
        for (int i = 0; i < bannerLetterCount; ++i) {
            if (score.bannerFrame <= bannerLetterFramesApart * i) continue;
            drawImage(bannerLetterX(i), score.bannerLetterY[i], mainState->levelUpLetterImages[i],
                      1);
            if (!paused && score.bannerSlideStep[i] < bannerSlideSteps) {
                score.bannerLetterY[i] += bannerSlideTable[score.bannerSlideStep[i]];
                score.bannerSlideStep[i] += 1;
            }
        }
        if (paused) return;
        if (score.bannerFrame > bannerSlideInLastFrame) {
            score.bannerPhase = BannerZoomOut;
            score.bannerFrame = 0;
        }
        score.bannerFrame += 1;
        return;
    }

    for (int i = 0; i < bannerLetterCount; ++i) {
        const int z = score.bannerZoom[i];
        const int x = bannerLetterX(i);
        const int y = score.bannerLetterY[i];
        setBlending(BlendAlpha, 255 - 25 * z);
        drawImageStretched(x - z, y - z, x + bannerLetterWidth + z, y + bannerLetterHeight + z,
                           mainState->levelUpLetterImages[i], 1);
        if (!paused && z < bannerZoomSteps) score.bannerZoom[i] += 1;
    }
    setBlending(BlendNone, 0);
    if (paused) return;
    if (score.bannerZoom[bannerLetterCount - 1] >= bannerZoomSteps) {
        score.bannerLetterY = {};
        score.bannerSlideStep = {};
        score.bannerZoom = {};
        score.bannerFrame = 0;
        score.bannerPhase = BannerSlideIn;
        // The level number's animation ends with the banner.
        score.levelDigitAlpha = 255;
        score.levelDigitZoom = 0;
        score.levelUpBanner = 0;
    } else {
        score.bannerFrame += 1;
    }
}

void GameScreen::drawPause() {
    PauseInfo& pause = pauseInfo;
    auto& offset = pause.letterOffset;
    auto& alpha = pause.letterAlpha;
    // The overlay stands at full brightness over the dimmed field.
    setBrightness(255, 255, 255);
    auto drawLines = [&] {
        drawStatusPiece(layout::pauseLine, pauseLineX, pauseLineTopY + offset[0]);
        drawStatusPiece(layout::pauseLine, pauseLineX, pauseLineBottomY - offset[0]);
    };
    if (pause.phase == PauseShowing) {
        // Letter i flies in from its side, starting two frames after the one before it.
        bool moved = false;
        for (int i = 0; i < layout::pauseLetterCount; ++i) {
            if (pause.frame < 2 * i) break;
            const int o = offset[i];
            const int positions[layout::pauseLetterCount][2] = {
                {140 + o, pauseWordY}, {186, 68 + o},         {232 - o, pauseWordY},
                {234, 112 - o},        {280 - o, pauseWordY},
            };
            setBlending(BlendAlpha, alpha[i]);
            drawStatusPiece(layout::nthOfRow(layout::pauseLetter, i), positions[i][0],
                            positions[i][1]);
            if (alpha[i] > 254) {
                alpha[i] = 255;
            } else {
                alpha[i] += 25;
                offset[i] += 2;
                moved = true;
            }
        }
        // With the blending the latest letter left set.
        drawLines();
        setBlending(BlendNone, 0);
        drawSelector(pauseSelectorX, alpha[0], pauseSelectorY);
        if (moved) pause.frame += 1;
    } else {
        setBlending(BlendAlpha, alpha[0]);
        drawImagePart(pauseWordX, pauseWordY, layout::pauseLetter.x, layout::pauseLetter.y,
                      layout::pauseLetter.w * layout::pauseLetterCount, layout::pauseLetter.h,
                      mainState->statusImage, 1, 0);
        drawLines();
        setBlending(BlendNone, 0);
        drawSelector(pauseSelectorX, alpha[0], pauseSelectorY);
        if (alpha[0] < 0) {
            state = stateBeforePause;
            toggleVisibleFreeze();
            pauseInfo.reset();
        } else {
            alpha[0] -= 25;
            offset[0] -= 2;
            pause.frame += 1;
        }
    }
    const int b = pauseInfo.brightness;
    setBrightness(b, b, b);
}

void GameScreen::drawGameOverLetters() {
    ScoreInfo& score = *scoreInfo;
    setBlending(BlendAlpha, resultInfo.lettersAlpha);
    for (int slot = 0; slot < layout::gameOverLetterCount; ++slot) {
        if (score.gameOverFrames < gameOverLetterFramesApart * slot) break;
        const int32_t letter = score.gameOverLetterOrder[slot];
        // On the result panel all letters fade out together.
        if (state == StateGameOver) setBlending(BlendAlpha, score.gameOverLetterAlpha[letter]);
        drawStatusPiece(layout::nthOfRow(layout::gameOverLetter, letter), gameOverLetterX(letter),
                        gameOverLetterY);
        if (score.gameOverLetterAlpha[letter] < 255) score.gameOverLetterAlpha[letter] += 7;
    }
    score.gameOverFrames += 1;
    setBlending(BlendNone, 0);
}

void GameScreen::drawZoomTransition() {
    setBrightness(255, 255, 255);
    zoomCounter = drawCaptureZoom(zoomCounter);
    const int b = pauseInfo.brightness;
    setBrightness(b, b, b);
}
