// The status panel right of the field, and the time bar that ends a game.

#include <cstdint>

#include "game/play/GameScreen.h"
#include "game/play/StatusSheet.h"
#include "game/shell/DigitText.h"
#include "game/shell/MainState.h"
#include "game/shell/SoundController.h"
#include "kit/Graphics.h"
#include "kit/Sound.h"

int32_t lowTimeFrames = 0;

namespace {

constexpr RgbColour barColourNormal = 0x61C866;
constexpr RgbColour barColourLowTime = 0xCD4444;
constexpr RgbColour barColourFrozen = 0x5096F6;
// Below this percentage of time left the bar warns.
constexpr int32_t lowTimePercent = 30;
constexpr int fastMusicRate = 47628;
constexpr int normalMusicRate = 44100;

// The filled bar runs from its top down to the bottom of the screen; while its
// top is above the tab's bottom the tab is filled too.
constexpr int barLeft = 620;
constexpr int barRight = 640;
constexpr int barBottom = 480;
constexpr int tabLeft = 565;
constexpr int tabBottom = 23;

constexpr int comboX = 460;
constexpr int comboY = 40;
constexpr int comboDigitWidth = 36;
constexpr int comboDigitHeight = 55;
constexpr int colourRowTop = 246;
constexpr int colourRowPitch = 35;
constexpr int colourIconX = 440;
constexpr int colourIconY = 240;
constexpr int countX = 477;
constexpr int separatorX = 538;
constexpr int separatorY = 243;
constexpr int targetX = 555;
constexpr int levelLabelX = 440;
constexpr int levelLabelY = 180;
constexpr int levelLineX = 440;
constexpr int levelLineY = 214;
constexpr int levelX = 525;
constexpr int levelY = 165;
constexpr int newLevelY = 115;
constexpr int levelDigitWidth = 30;
constexpr int levelDigitHeight = 49;
constexpr int scoreX = 460;
constexpr int scoreY = 120;

// The rectangle of the bar, and of the tab when the bar reaches into it.
void fillBar(int barTop, RgbColour colour) {
    drawRectangle(barLeft, barTop, barRight, barBottom, colour, 1);
    if (barTop < tabBottom) drawRectangle(tabLeft, barTop, barLeft, tabBottom, colour, 1);
}

}  // namespace

void GameScreen::updateStatusPanel() {
    drawTimeBar();
    stepTimeBar();
    drawCombo();
    drawColourCounts();
    drawLevel();
    drawScore();
}

void GameScreen::drawTimeBar() {
    ScoreInfo& score = *scoreInfo;
    const bool lowTime = (score.timeLimit - score.timeBar) * 100 / score.timeLimit < lowTimePercent;
    const RgbColour barColour = lowTime ? barColourLowTime : barColourNormal;

    drawStatusPiece(layout::tabBackground, tabLeft, 0);
    drawStatusPiece(layout::barBackground, barLeft, 0);

    const int barTop =
        static_cast<int>(static_cast<double>(score.timeBar) / score.timeLimit * barBottom);
    const RgbColour fillColour = score.timeFrozen ? barColourFrozen : barColour;
    if (score.freezeFlash) {
        const int32_t f = score.freezeFlashFrame;
        setBlending(BlendAlpha, 64 + 2 * f);
        fillBar(barTop, fillColour);
        if (f <= 32) {
            // A ghost of the bar that grows by a pixel and fades each frame.
            setBlending(BlendAlpha, (32 - f) * 2);
            drawRectangle(barLeft - f, barTop - f, barRight + f, barBottom + f, fillColour, 1);
            if (barTop < tabBottom) {
                drawRectangle(tabLeft - 2 * f, barTop - f, barLeft - f, tabBottom + f, fillColour,
                              1);
            }
            score.freezeFlashFrame = f + 1;
        }
        lowTimeFrames = 0;
    } else {
        if (lowTime) {
            lowTimeFrames += 1;
            if (lowTimeFrames == 1) {
                setPlaybackRate(fastMusicRate, mainState->soundController->currentBgm);
            }
            setBlending(BlendAlpha, score.warningBlink.value);
            score.warningBlink.step(5);
        } else {
            lowTimeFrames = 0;
            setBlending(BlendAlpha, 128);
        }
        fillBar(barTop, fillColour);
    }
    setBlending(BlendNone, 0);
    drawStatusPiece(layout::barLabel, 571, 2);
    drawStatusPiece(layout::tabFrame, tabLeft, 0);
    drawStatusPiece(layout::barFrame, barLeft, 0);
}

void GameScreen::stepTimeBar() {
    ScoreInfo& score = *scoreInfo;
    if (score.draining) {
        // After a level-up the used time drains back, also during a pause.
        if (score.timeBar < 0) {
            score.timeBar = 0;
            score.draining = 0;
            score.timeLimit = timeLimitForLevel();
        } else {
            score.timeBar -= score.timeLimit / 30;
        }
    } else if (score.timeBar >= score.timeLimit) {
        if (state != StateGameOver && state != StateResult && state != StateRestarting) {
            state = StateGameOver;
            setPlaybackRate(normalMusicRate, mainState->soundController->currentBgm);
            lowerMusic(true);
            mainState->soundController->playEffect(SeGameOver);
            // The field and the hidden row just above it.
            for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
                for (int row = lastSpawnRow; row <= lastVisibleRow; ++row)
                    cellAt(column, row)->greyed = true;
            }
        }
    } else if (score.level > 1 && !score.timeFrozen && state != StatePaused) {
        score.timeBar += 2;
    }
}

void GameScreen::drawCombo() {
    ScoreInfo& score = *scoreInfo;
    // The state is read here, after the time-bar step may have ended the game.
    const bool paused = state == StatePaused;
    if (!paused && score.comboFading) setBlending(BlendAlpha, score.comboAlpha);
    if (score.combo > 0) {
        const int s = score.comboPopSize;
        forEachShownDigit(score.combo, 4, [&](int place, int digit) {
            const int x = comboX + comboDigitWidth * place;
            drawImageStretched(x - s, comboY - s, x + comboDigitWidth + s,
                               comboY + comboDigitHeight + s, mainState->comboDigitImages[digit],
                               1);
        });
    }
    if (!paused) {
        if (score.comboFading) {
            setBlending(BlendNone, 0);
            score.comboAlpha -= 5;
            if (score.comboAlpha < 0) {
                score.combo = 0;
                score.comboAlpha = 0;
            }
        }
        if (score.comboPop) {
            score.comboPopSize -= 1;
            if (score.comboPopSize < 1) score.comboPop = 0;
        }
    }
}

void GameScreen::drawColourCounts() {
    const ScoreInfo& score = *scoreInfo;
    for (int k = 0; k < 6; ++k) {
        const int y = colourRowTop + colourRowPitch * k;
        const bool reached = score.erasedPerColour[k] >= score.colourTargets[k];
        const layout::SheetRect& digits = reached ? layout::reachedDigit : layout::countDigit;
        drawStatusPiece(layout::nthOfRow(layout::colourIcon, k), colourIconX,
                        colourIconY + colourRowPitch * k);
        drawDigitRow(score.erasedPerColour[k], 4, countX, y, mainState->statusImage, digits.x,
                     digits.y, digits.w, digits.h);
        drawStatusPiece(layout::separator, separatorX, separatorY + colourRowPitch * k);
        drawDigitRow(score.colourTargets[k], 3, targetX, y, mainState->statusImage, digits.x,
                     digits.y, digits.w, digits.h);
    }
}

void GameScreen::drawLevel() {
    ScoreInfo& score = *scoreInfo;
    drawStatusPiece(layout::levelLabel, levelLabelX, levelLabelY);
    drawStatusPiece(layout::levelLine, levelLineX, levelLineY);

    // After a level-up the old number grows and fades while the new one drops in.
    const int z = score.levelDigitZoom;
    if (!score.levelUpBanner) {
        forEachShownDigit(score.level, 2, [&](int place, int digit) {
            const int x = levelX + levelDigitWidth * place;
            drawImageStretched(x - z, levelY - z, x + levelDigitWidth + z,
                               levelY + levelDigitHeight + z, mainState->levelDigitImages[digit],
                               1);
        });
        return;
    }
    setBlending(BlendAlpha, score.levelDigitAlpha);
    int drawn = 0;
    forEachShownDigit(score.level - 1, 2, [&](int place, int digit) {
        // Two digits drift apart as they grow.
        int p = 0;
        if (score.level > 10) p = drawn == 0 ? z / 2 : -(z / 2);
        ++drawn;
        const int x = levelX + levelDigitWidth * place;
        drawImageStretched(x - z - p, levelY - z, x + levelDigitWidth + z - p,
                           levelY + levelDigitHeight + z, mainState->levelDigitImages[digit], 1);
    });
    setBlending(BlendAlpha, 255 - score.levelDigitAlpha);
    forEachShownDigit(score.level, 2, [&](int place, int digit) {
        drawImage(levelX + levelDigitWidth * place, newLevelY + z,
                  mainState->levelDigitImages[digit], 1);
    });
    setBlending(BlendNone, 0);
    if (state != StatePaused) {
        if (score.levelDigitAlpha > 0) score.levelDigitAlpha -= 10;
        if (score.levelDigitZoom < 50) score.levelDigitZoom += 2;
    }
}

void GameScreen::drawScore() {
    const ScoreInfo& score = *scoreInfo;
    drawDigitRow(score.score, 9, scoreX, scoreY, mainState->statusImage, layout::scoreDigit.x,
                 layout::scoreDigit.y, layout::scoreDigit.w, layout::scoreDigit.h);
}
