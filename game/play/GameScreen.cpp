#include "game/play/GameScreen.h"

#include "game/shell/MainState.h"
#include "game/shell/SoundController.h"
#include "kit/Graphics.h"

uint8_t pauseKeyLatch = 0;
uint8_t replayPauseKeyLatch = 0;

namespace {

// The field's light grey background; its lower part lies below the screen.
constexpr int fieldBackgroundLeft = 20;
constexpr int fieldBackgroundTop = 40;
constexpr int fieldBackgroundRight = 424;
constexpr int fieldBackgroundBottom = 844;
constexpr RgbColour fieldBackgroundColour = 0xDDDDDD;

}  // namespace

GameScreen::GameScreen() {
    state = StatePlaying;
    pauseInfo.reset();
    zoomCounter = 0;
    resultInfo.reset();

    eraseEffects = std::make_unique<EffectListBase<BlockEraseEffect>>();
    countEffects = std::make_unique<EffectListBase<BlockCountEffectInfo>>();
    scoreInfo = std::make_unique<ScoreInfo>();

    size_t created = 0;
    auto createCell = [&](int column, int row) {
        auto cell = std::make_unique<BlockInfo>(eraseEffects.get(), scoreInfo.get());
        cell->column = 0;
        cell->row = 0;
        cell->colour = EmptyColour;
        cell->visited = false;
        cells[gridIndex(column, row)] = cell.get();
        ownedCells[created++] = std::move(cell);
    };
    // The border stays empty for the whole run, so the rules need no bounds checks.
    for (int column = 0; column < gridColumns; ++column) {
        createCell(column, 0);
        createCell(column, gridRows - 1);
    }
    for (int row = 1; row < gridRows - 1; ++row) {
        createCell(0, row);
        createCell(gridColumns - 1, row);
    }
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row) {
            createCell(column, row);
            cells[gridIndex(column, row)]->column = column - 1;
            cells[gridIndex(column, row)]->row = row - 1;
        }
    }
    replayIndex = -1;
    rotatingBlocks = std::make_unique<RotatingBlockInfo>();
    cursor = std::make_unique<FieldCursor>();
}

GameScreen::~GameScreen() {
    scoreInfo.reset();
    cursor.reset();
    eraseEffects.reset();
    countEffects.reset();
    for (auto& cell : ownedCells) cell.reset();
    rotatingBlocks.reset();
}

void GameScreen::enter() {
    startNewGame();
    zoomInPending = 1;
}

void GameScreen::startNewGame() {
    mainState->soundController->playBgm(BgmGameStart);
    state = StateNewGame;
    scoreInfo->reset(replayIndex);
    pauseInfo.reset();
    selectorInfo.reset();
    resultInfo.reset();
    cursor->x = 0;
    cursor->y = 0;
    stateBeforePause = StatePlaying;
    rotateKeyHeld = 0;
    frameCounter = 0;
    fillNewField();
}

void GameScreen::updateFrame() {
    // Input may change the state; the rest of the frame runs with the state it leaves.
    if (replayIndex == -1) {
        handleLiveInput();
    } else {
        handleReplayInput();
    }
    stepBrightness();
    bool blinkEnded = updateField();
    updateStatusPanel();
    if (updateTurningGroup()) blinkEnded = true;
    // Once, however many blocks ended their blink.
    if (blinkEnded) mainState->soundController->playEffect(SeBlinkEnd);
    updateEffects();

    if (state != StatePaused && state != StateGameOver && state != StateResult) {
        cursor->draw(false);
    }
    if (scoreInfo->levelUpBanner) drawLevelUpBanner();
    if (state == StateRestarting || zoomCounter > 0 || zoomInPending) {
        drawZoomTransition();
        zoomInPending = 0;
    }
    drawStateOverlay();

    applyRules();
}

void GameScreen::stepBrightness() {
    int32_t& b = pauseInfo.brightness;
    switch (state) {
        case StateGameOver:
            setBrightness(b, b, b);
            if (b > 115) b -= 7;
            break;
        case StatePaused:
            setBrightness(b, b, b);
            if (pauseInfo.phase == PauseShowing) {
                if (b > 115) b -= 28;
            } else if (pauseInfo.phase == PauseLeaving) {
                if (b < 255) b += 28;
            }
            break;
        case StateRestarting:
            setBrightness(b, b, b);
            if (b < 255) {
                b += 28;
            } else {
                startNewGame();
            }
            break;
        case StateResult:
            setBrightness(b, b, b);
            break;
        default:
            break;
    }
}

bool GameScreen::updateField() {
    drawRectangle(fieldBackgroundLeft, fieldBackgroundTop, fieldBackgroundRight,
                  fieldBackgroundBottom, fieldBackgroundColour, 1);

    bool blinkEnded = false;
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstSpawnRow; row <= lastSpawnRow; ++row) cellAt(column, row)->fallStep();
        for (int row = firstVisibleRow; row <= lastVisibleRow; ++row) {
            if (cellAt(column, row)->updateAndDraw(true)) blinkEnded = true;
        }
    }
    // The frame lies over blocks that are still above the field while they fall in.
    drawImage(0, 0, mainState->frameImage, 1);
    return blinkEnded;
}

bool GameScreen::updateTurningGroup() {
    // The group last turned stays recorded, so a pause or a game over after any
    // turn draws its four cells a second time.
    if (state != StateRotating &&
        !((state == StatePaused || state == StateGameOver) && rotatingBlocks->topLeft)) {
        return false;
    }
    bool blinkEnded = false;
    for (BlockInfo* block : {rotatingBlocks->topLeft, rotatingBlocks->topRight,
                             rotatingBlocks->bottomRight, rotatingBlocks->bottomLeft}) {
        if (block->updateAndDraw(false)) blinkEnded = true;
    }
    return blinkEnded;
}

void GameScreen::updateEffects() {
    const bool paused = state == StatePaused;
    eraseEffects->update(paused);
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstSpawnRow; row <= lastVisibleRow; ++row) {
            BlockInfo* block = cellAt(column, row);
            if (block->colour != EmptyColour && block->erasing) {
                block->ringEffect->draw(block->column, block->row - 8, blockColours[block->colour],
                                        paused);
            }
        }
    }
    countEffects->update(paused);
}

void GameScreen::drawStateOverlay() {
    const int32_t& b = pauseInfo.brightness;
    switch (state) {
        case StateGameOver:
            setBrightness(255, 255, 255);
            drawGameOverLetters();
            setBrightness(b, b, b);
            break;
        case StatePaused:
            drawPause();
            break;
        case StateResult:
            setBrightness(255, 255, 255);
            drawGameOverLetters();
            drawResult();
            setBrightness(b, b, b);
            break;
        default:
            break;
    }
}

void GameScreen::toggleVisibleFreeze() {
    for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
        for (int row = firstVisibleRow; row <= lastVisibleRow; ++row) {
            BlockInfo* block = cellAt(column, row);
            block->frozen = !block->frozen;
        }
    }
}
