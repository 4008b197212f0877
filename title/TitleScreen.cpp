// A minimal title screen: its background, and S starts a live game. It stands
// in until the full title screen (intro, menu, help and ranking list) lands.
#include "title/TitleScreen.h"

#include "game/play/GameScreen.h"
#include "game/shell/MainState.h"
#include "game/shell/PollInput.h"
#include "game/shell/SoundController.h"
#include "kit/Graphics.h"

namespace {

// S was down at the last frame; a game starts only on a new press. Set on
// every return, so the S that confirmed the end of a game does not start the next.
uint8_t startKeyLatch = 0;

}  // namespace

TitleScreen::TitleScreen() = default;
TitleScreen::~TitleScreen() = default;

void TitleScreen::updateFrame() {
    KeyboardState keys{};
    pollInput(keys);
    bool startPressed = keys[KeyS] && startKeyLatch == 0;
    startKeyLatch = keys[KeyS] ? 1 : 0;
    if (startPressed) {
        // The hand-over: capture the frame shown last, then the play screen takes over.
        captureScreen();
        GameScreen* game = mainState->gameScreen;
        game->replayIndex = -1;
        mainState->currentScreen = game;
        game->enter();
        return;
    }
    drawImage(0, 0, mainState->titleBackImage, 1);
}

void TitleScreen::enter() {
    state = TitleMenu;
    startKeyLatch = 1;
    mainState->soundController->playBgm(BgmTitle);
}

void TitleScreen::takeOverFromGame(bool afterReplay) {
    mainState->currentScreen = this;
    if (!afterReplay) {
        enter();
        return;
    }
    state = TitleRanking;
    zoomCounter = 0;
    startKeyLatch = 1;
    mainState->soundController->playBgm(BgmTitle);
}
