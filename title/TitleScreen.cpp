#include "title/TitleScreen.h"

#include "game/play/GameScreen.h"
#include "game/shell/MainState.h"
#include "game/shell/SheetDrawing.h"
#include "game/shell/SoundController.h"
#include "kit/Graphics.h"
#include "layout/SheetPictures.h"

namespace {

// The logo's resting place; the zoom starts introStartMargin px beyond it on every side.
constexpr int32_t introLogoX = 140;
constexpr int32_t introLogoY = 80;
constexpr int32_t introMarginStep = 10;
constexpr int32_t introLogoRestFrames = 15;
// The two text lines close in from y 73 and 135 to y 90 and 127.
constexpr int32_t introLineX = 201;
constexpr int32_t introLineAStartY = 73;
constexpr int32_t introLineBStartY = 135;
constexpr int32_t introLineAY = 90;
constexpr int32_t introLineBY = 127;
constexpr int32_t introTextSteps = 17;
constexpr int32_t introTextAlphaStep = 15;
constexpr int32_t introTextStandFrames = 95;
constexpr int32_t introFadeStep = 10;

void drawIntroLines(int32_t lineAY, int32_t lineBY) {
    drawPicture(introLineX, lineAY, layout::titleLineA, mainState->titleImage);
    drawPicture(introLineX, lineBY, layout::titleLineB, mainState->titleImage);
}

}  // namespace

void TitleScreen::updateFrame() {
    // The screen is never cleared: the background covers it.
    drawImage(0, 0, mainState->titleBackImage, 1);
    switch (state) {
        case TitleIntro:
            updateIntro();
            break;
        case TitleMenu:
            setBrightness(255, 255, 255);
            updateMenu();
            if (menuInfo.zoomInPending) drawZoomTransition();
            break;
        case TitleHelp:
            updateHelp();
            break;
        case TitleRanking:
            setBrightness(255, 255, 255);
            updateRanking();
            break;
        default:
            break;
    }
}

void TitleScreen::enter() {
    state = TitleMenu;
    zoomCounter = 0;
    replayEntry = -1;
    mainState->soundController->playBgm(BgmTitle);
}

void TitleScreen::takeOverFromGame(bool afterReplay) {
    mainState->currentScreen = this;
    if (!afterReplay) {
        enter();
        return;
    }
    // Back on the list the replay was started from; replayEntry still names its entry.
    state = TitleRanking;
    zoomCounter = 0;
    mainState->soundController->playBgm(BgmTitle);
}

void TitleScreen::updateIntro() {
    const ImageHandle logo = mainState->logoImage;
    switch (introPhase) {
        case IntroLogoZoom: {
            const int32_t margin = introValue;
            setBlending(BlendAlpha, 255 - 2 * margin);
            drawImageStretched(introLogoX - margin, introLogoY - margin,
                               introLogoX + layout::logo.w + margin,
                               introLogoY + layout::logo.h + margin, logo, 1);
            setBlending(BlendNone, 0);
            if (margin > 0) {
                introValue -= introMarginStep;
                ++introFrame;
            } else if (introFrame > introLogoRestFrames) {
                introValue = 0;
                introFrame = 0;
                introPhase = IntroTextIn;
            } else {
                ++introFrame;
            }
            break;
        }
        case IntroTextIn: {
            const int32_t textStep = introValue;
            drawImage(introLogoX, introLogoY, logo, 1);
            setBlending(BlendAlpha, introTextAlphaStep * textStep);
            drawIntroLines(introLineAStartY + textStep, introLineBStartY - textStep / 2);
            setBlending(BlendNone, 0);
            if (textStep < introTextSteps) {
                ++introValue;
                ++introFrame;
            } else if (introFrame > introTextStandFrames) {
                introFrame = 0;
                introValue = 255;
                introPhase = IntroFadeOut;
            } else {
                ++introFrame;
            }
            break;
        }
        case IntroFadeOut: {
            const int32_t alpha = introValue;
            setBlending(BlendAlpha, alpha);
            drawImage(introLogoX, introLogoY, logo, 1);
            drawIntroLines(introLineAY, introLineBY);
            setBlending(BlendNone, 0);
            if (alpha > 0) {
                introValue -= introFadeStep;
            } else {
                // The last frame draws at -5, invisible once clamped, and opens the menu.
                state = TitleMenu;
                mainState->soundController->playBgm(BgmTitle);
            }
            ++introFrame;
            break;
        }
        default:
            break;
    }
}

void TitleScreen::drawZoomTransition() {
    zoomCounter = drawCaptureZoom(zoomCounter);
    if (zoomCounter == 0) menuInfo.zoomInPending = 0;
}

void TitleScreen::handOverToGame(int32_t replayIndex) {
    // The frame drawn so far is what the play screen zooms away.
    captureScreen();
    mainState->gameScreen->replayIndex = replayIndex;
    mainState->currentScreen = mainState->gameScreen;
    mainState->gameScreen->enter();
    // When the title is current again its menu slides in afresh, and a list
    // that started a replay runs again from its opening.
    menuInfo.reset();
    if (replayIndex >= 0) rankingListInfo.reset();
    // Set after the reset, so that this frame's zoom test already runs a
    // step: at n 0 it draws the capture over itself, unchanged.
    menuInfo.zoomInPending = 1;
}
