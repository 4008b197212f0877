#include "game/play/GameScreen.h"
#include "game/play/GroupTurn.h"
#include "game/shell/MainState.h"
#include "game/shell/SoundController.h"
#include "game/shell/TitleEntrance.h"
#include "kit/Graphics.h"
#include "kit/Sound.h"

namespace {

bool down(const KeyboardState& keys, int scanCode) { return keys[scanCode] != 0; }

SoundController& sound() { return *mainState->soundController; }

}  // namespace

void GameScreen::turnGroup(bool clockwise) {
    sound().playEffect(SeRotate);
    cursor->spin = clockwise ? SpinCw : SpinCcw;

    const int32_t c = cursor->x + firstPlayColumn;
    const int32_t r = cursor->y + firstVisibleRow;
    BlockInfo*& topLeft = cells[gridIndex(c, r)];
    BlockInfo*& topRight = cells[gridIndex(c + 1, r)];
    BlockInfo*& bottomRight = cells[gridIndex(c + 1, r + 1)];
    BlockInfo*& bottomLeft = cells[gridIndex(c, r + 1)];

    const bool ccw = !clockwise;
    if (clockwise) {
        topLeft->startMoveRight(ccw);
        topRight->startMoveDown(ccw);
        bottomRight->startMoveLeft(ccw);
        bottomLeft->startMoveUp(ccw);
    } else {
        topLeft->startMoveDown(ccw);
        topRight->startMoveLeft(ccw);
        bottomRight->startMoveUp(ccw);
        bottomLeft->startMoveRight(ccw);
    }
    state = StateRotating;

    // Each block keeps naming its old cell until its move ends.
    turnGroupCells(topLeft, topRight, bottomRight, bottomLeft, clockwise);
    rotatingBlocks->set(cells, c, r);
}

void GameScreen::lowerMusic(bool lowered) {
    if ((sound().lowered != 0) != lowered) sound().toggleLowVolume();
}

void GameScreen::startPause() {
    pauseInfo.reset();
    selectorInfo.reset();
    stateBeforePause = state;
    state = StatePaused;
    toggleVisibleFreeze();
    lowerMusic(true);
    sound().playEffect(SePause);
}

void GameScreen::selectorStep(const KeyboardState& keys, uint8_t& latch, bool playback) {
    if (state == StatePaused && (down(keys, KeyV) || down(keys, KeyB))) {
        if (!latch) {
            pauseInfo.phase = PauseLeaving;
            lowerMusic(false);
            sound().playEffect(SePause);
        }
        latch = 1;
        return;
    }
    latch = 0;
    if (down(keys, KeyUp) && selectorInfo.direction == SlideNone && selectorInfo.offset > 0) {
        selectorInfo.direction = SlideUp;
        sound().playEffect(SeMenuMove);
    }
    if (down(keys, KeyDown) && selectorInfo.direction == SlideNone && selectorInfo.offset == 0) {
        selectorInfo.direction = SlideDown;
        sound().playEffect(SeMenuMove);
    }
    if (!down(keys, KeyS)) return;

    setPlaybackRate(44100, sound().currentBgm);
    eraseEffects->clear();
    countEffects->clear();
    captureScreen();
    if (selectorInfo.offset == 0) {
        fillNewField();
        state = StateRestarting;
    } else {
        setBrightness(255, 255, 255);
        sound().fadeStep = 20;
        mainState->titleEntrance->takeOverFromGame(playback);
    }
    sound().playEffect(SeConfirm);
    lowerMusic(false);
}

namespace {

// The lifted result panel is at rest: the selector takes keys.
bool resultSelectorActive(const ResultInfo& result) {
    return result.phase == ResultShown && result.lift > 0 && result.liftStep == 10;
}

// S lifts the panel at rest, Z lowers it, once it is shown.
void liftResultPanel(ResultInfo& result, const KeyboardState& keys, SoundIndex liftSound,
                     SoundIndex lowerSound) {
    if (result.phase != ResultShown || result.liftStep != 10) return;
    if (down(keys, KeyS) && !result.lifted) {
        result.lifted = 1;
        result.liftStep = 0;
        sound().playEffect(liftSound);
    } else if (down(keys, KeyZ) && result.lifted) {
        result.lifted = 0;
        result.liftStep = 0;
        sound().playEffect(lowerSound);
    }
}

}  // namespace

void GameScreen::handleLiveInput() { handleInput(false); }

void GameScreen::handleReplayInput() { handleInput(true); }

void GameScreen::handleInput(bool playback) {
    KeyboardState keys;
    pollInput(keys);

    if (state == StateRestarting || state == StateNewGame) return;

    if (state == StateResult) {
        // A replay's panel moves with the menu sound both ways.
        if (playback) {
            liftResultPanel(resultInfo, keys, SeMenuMove, SeMenuMove);
        } else {
            liftResultPanel(resultInfo, keys, SeConfirm, SeBack);
        }
    }

    if (state == StateGameOver) {
        if (down(keys, KeyS) && scoreInfo->gameOverFrames > gameOverConfirmFrames) {
            sound().playEffect(SeConfirm);
            // A replay's end never enters the ranking.
            if (!playback) rankFinishedGame();
            state = StateResult;
        }
        return;
    }

    if (state == StatePaused || (state == StateResult && resultSelectorActive(resultInfo))) {
        selectorStep(keys, playback ? replayPauseKeyLatch : pauseKeyLatch, playback);
        cursor->endInputFrame();
        return;
    }
    if (state == StateResult) return;

    // StatePlaying and StateRotating.
    if (playback) {
        if (!takeReplayFrame(keys)) return;
    } else {
        takeLiveFrame(keys);
    }
    cursor->endInputFrame();
    frameCounter += 1;
}

void GameScreen::rankFinishedGame() {
    const ScoreInfo& s = *scoreInfo;
    SaveData& saveData = *mainState->saveData;
    // A ranked game's replay is written too, before the ranking that lists it.
    saveData.insertResult(s.score, static_cast<int16_t>(s.maxCombo), s.totalErased,
                          static_cast<uint8_t>(s.level), s.erasedPerColour, s.replayStream.get());
    reportGameEndSave(saveData);
}

void GameScreen::takeLiveFrame(const KeyboardState& keys) {
    struct MoveKey {
        int scanCode;
        bool (FieldCursor::*move)();
        ReplayInput code;
    };
    static constexpr MoveKey moveKeys[] = {
        {KeyLeft, &FieldCursor::moveLeft, InputLeft},
        {KeyRight, &FieldCursor::moveRight, InputRight},
        {KeyUp, &FieldCursor::moveUp, InputUp},
        {KeyDown, &FieldCursor::moveDown, InputDown},
    };
    for (const MoveKey& key : moveKeys) {
        if (down(keys, key.scanCode) && ((*cursor).*key.move)()) {
            scoreInfo->replayStream->recordInput(frameCounter, key.code);
            sound().playEffect(SeCursorMove);
        }
    }

    if (down(keys, KeyS)) {
        if (state != StateRotating) {
            turnGroup(true);
            scoreInfo->replayStream->recordInput(frameCounter, InputRotateCw);
        }
        rotateKeyHeld = 1;
    } else if (down(keys, KeyZ)) {
        if (state != StateRotating) {
            turnGroup(false);
            scoreInfo->replayStream->recordInput(frameCounter, InputRotateCcw);
        }
        rotateKeyHeld = 1;
    } else {
        rotateKeyHeld = 0;
        if (down(keys, KeyV) || down(keys, KeyB)) {
            if (!pauseKeyLatch) startPause();
            pauseKeyLatch = 1;
        } else {
            pauseKeyLatch = 0;
        }
    }
}

bool GameScreen::takeReplayFrame(const KeyboardState& keys) {
    if (down(keys, KeyV) || down(keys, KeyB)) {
        if (!replayPauseKeyLatch) {
            // This frame's inputs wait for the first frame after the pause.
            startPause();
            replayPauseKeyLatch = 1;
            return false;
        }
    } else {
        replayPauseKeyLatch = 0;
    }

    ReplayInput input = InputNone;
    while (scoreInfo->replayStream->nextInput(frameCounter, input)) {
        switch (input) {
            case InputUp:
                cursor->moveUp();
                break;
            case InputRight:
                cursor->moveRight();
                break;
            case InputDown:
                cursor->moveDown();
                break;
            case InputLeft:
                cursor->moveLeft();
                break;
            case InputRotateCw:
            case InputRotateCcw:
                if (state != StateRotating) turnGroup(input == InputRotateCw);
                continue;
            default:
                continue;
        }
        sound().playEffect(SeCursorMove);
    }
    return true;
}
