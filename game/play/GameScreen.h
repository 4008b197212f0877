#pragma once
// The play screen: the field with its hidden spawn rows, the cursor and the
// turning group, the effects, the status panel, pause, game over and the
// result panel, for live play and for replay playback alike.

#include <array>
#include <cstdint>
#include <memory>

#include "game/play/BlockCountEffectInfo.h"
#include "game/play/BlockEffects.h"
#include "game/play/BlockInfo.h"
#include "game/play/EffectListBase.h"
#include "game/play/FieldCursor.h"
#include "game/play/GameState.h"
#include "game/play/PauseInfo.h"
#include "game/play/ResultInfo.h"
#include "game/play/RotatingBlockInfo.h"
#include "game/play/ScoreInfo.h"
#include "game/play/SelectorInfo.h"
#include "game/shell/PollInput.h"
#include "game/shell/ScreenBase.h"

// A small rectangle of grid columns and rows.
struct Rect {
    virtual ~Rect() = default;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// V or B was down when the live handler last tested them.
extern uint8_t pauseKeyLatch;
// The same for the playback handler.
extern uint8_t replayPauseKeyLatch;
// Frames in a row in which the time bar showed low time without a freeze flash.
extern int32_t lowTimeFrames;

class GameScreen : public ScreenBase {
public:
    GameScreen();
    ~GameScreen() override;

    // One frame: input, brightness, field, panel, effects, overlays, then the rules.
    void updateFrame() override;
    // Starts a game and zooms the captured title away over it.
    void enter() override;
    // Starts a game in place (live when replayIndex is -1, else that ranking entry's replay).
    void startNewGame();

    // Input (live play records, playback replays).
    void handleLiveInput();
    void handleReplayInput();

    // Field rules.
    void fillNewField();
    bool applyRules();
    void detectErasures();
    int32_t countGroup(int32_t column, int32_t row, int32_t colour, int32_t lowerBound);
    void markGroup(int32_t column, int32_t row, int32_t colour, uint8_t& newBlockMet, Rect& box,
                   int32_t& count);
    void placeCountPopup(Rect& box, int32_t colour);
    int32_t applyGravity();

    // Score and levels.
    void addScore(int32_t total, const std::array<int32_t, 6>& tallies, int32_t numColours);
    int32_t timeLimitForLevel() const;

    // Presentation.
    // Draws the status panel and steps its animations; its time-bar step ends
    // a game whose time is up.
    void updateStatusPanel();
    // Draws the level-up banner and, unless paused, also steps it, ending it in its last frame.
    void drawLevelUpBanner();
    // Draws the pause word, its lines and the selector, and also steps them;
    // ends the pause once the word has left.
    void drawPause();
    // Draws the game-over letters and also steps their fade-in and the frames since game over.
    void drawGameOverLetters();
    // Draws the captured screen zooming away and also steps the zoom.
    void drawZoomTransition();
    // Draws the result panel and also steps its phase's animation.
    void drawResult();
    // Draws the selector and also steps its slide, its sparkle trail and its blink.
    void drawSelector(int32_t x, int32_t alpha, int32_t y);

    // A quarter turn of the group under the cursor.
    void turnGroup(bool clockwise);
    void startPause();
    // Lowers or restores the music. It flips only when it changes, so that
    // however often a pause is left or a choice confirmed, the music is
    // restored once and stays so.
    void lowerMusic(bool lowered);
    // Toggles the freeze of the 64 visible cells (pause start and end).
    void toggleVisibleFreeze();
    // The selector step of the pause and of the lifted result panel.
    void selectorStep(const KeyboardState& keys, uint8_t& latch, bool playback);
    // The last rule step: every colour reached its target.
    void levelUpCheck();

    BlockInfo* cellAt(int column, int row) const { return cells[gridIndex(column, row)]; }

    int32_t state = StatePlaying;
    std::array<BlockInfo*, gridCellCount> cells{};  // owned, see ownedCells
    std::unique_ptr<RotatingBlockInfo> rotatingBlocks;
    std::unique_ptr<FieldCursor> cursor;
    std::unique_ptr<EffectListBase<BlockEraseEffect>> eraseEffects;
    std::unique_ptr<EffectListBase<BlockCountEffectInfo>> countEffects;
    std::unique_ptr<ScoreInfo> scoreInfo;
    PauseInfo pauseInfo;
    SelectorInfo selectorInfo;
    uint8_t rotateKeyHeld = 0;
    int32_t stateBeforePause = StatePlaying;
    int32_t zoomCounter = 0;
    ResultInfo resultInfo;
    uint8_t zoomInPending = 0;
    int32_t frameCounter = 0;
    int32_t replayIndex = -1;

private:
    // The input ladder of states, the same for live play and playback.
    void handleInput(bool playback);
    // The confirmed end of a live game: the ranking entry and its replay file.
    void rankFinishedGame();
    // A playing frame's moves and turns from the keys, recorded; and the pause key.
    void takeLiveFrame(const KeyboardState& keys);
    // The pause key, then a playing frame's moves and turns from the replay; false when a
    // pause started, which leaves the frame uncounted.
    bool takeReplayFrame(const KeyboardState& keys);

    // Gravity's steps.
    // Sets falling the blocks above an empty cell, towards it; in a spared column the
    // held group and all above it stay. True when a block that is not held lies above.
    bool dropBlocksAbove(int column, int emptyRow, bool spared);
    // Moves a falling block down a grid cell once its top edge has passed into the
    // next, or stops it on what lies there.
    void stepFallingBlock(int column, int r);
    // Fills every empty spawn cell; the first fill starts play.
    void refillSpawnRows();

    // The frame's steps.
    // Applies the grey level of the state and steps it; a retry's brightening
    // ends by starting the new game.
    void stepBrightness();
    // Draws the background, the visible cells and the frame image, stepping
    // every play cell's animations; true when a blink ended.
    bool updateField();
    // Draws and steps the four cells of the group last turned while it turns,
    // and in a pause or a game over; true when a blink ended.
    bool updateTurningGroup();
    // Steps and draws the erase effects, the rings and the count pop-ups.
    void updateEffects();
    // The game-over letters, the pause or the result panel, by state (each steps its animation).
    void drawStateOverlay();

    // The status panel's steps.
    // Draws the time bar; also steps its freeze flash, its warning blink and the low-time count.
    void drawTimeBar();
    // Drains, fills or ends the game by the time bar.
    void stepTimeBar();
    // Draws the combo number; also steps its pop and fade unless paused.
    void drawCombo();
    void drawColourCounts();
    // Draws the level number; also steps its level-up animation unless paused.
    void drawLevel();
    void drawScore();

    // The result panel's phases; each also steps its phase's animation.
    void drawResultLineIn();
    void drawResultPanelOpen();
    void drawResultRowsIn();
    void drawResultShown();

    // The selector's steps.
    void slideSelector();
    void drawSelectorChoices(int32_t x, int32_t alpha, int32_t y) const;
    void moveSparkleTrail();
    void drawSparkleTrail(int32_t x, int32_t alpha, int32_t y) const;

    // The 180 cell objects; play moves them between grid cells by swapping pointers.
    std::array<std::unique_ptr<BlockInfo>, gridCellCount> ownedCells;
};
