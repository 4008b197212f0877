#pragma once
// The real game state on a headless kit, in a fresh run folder whose assets
// are the build's generated ones: MainState and the play screen, driven frame
// by frame with the test keyboard.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/play/GameScreen.h"
#include "game/shell/MainState.h"
#include "game/shell/SoundController.h"
#include "game/shell/TitleEntrance.h"
#include "kit/Graphics.h"
#include "kit/Kit.h"
#include "kit/KitLog.h"
#include "kit/testing/KitTesting.h"
#include "records/ReplayDataStream.h"
#include "records/SaveData.h"
#include "support/TempFolder.h"

// Stands in for the title screen: counts the hand-overs back to it.
class TitleEntranceProbe : public TitleEntrance {
public:
    void takeOverFromGame(bool afterReplay) override {
        afterReplay ? ++returnsAfterReplay : ++returnsAfterLiveGame;
    }
    int returnsAfterLiveGame = 0;
    int returnsAfterReplay = 0;
};

class GameFixture : public ::testing::Test {
protected:
    // Without graphics the same game runs its logic alone, fast enough for whole games.
    explicit GameFixture(bool graphics = true) : graphics_(graphics) {}

    void SetUp() override {
        const char* runDir = std::getenv("TILEFALL_RUN_DIR");
        ASSERT_NE(runDir, nullptr);
        std::filesystem::create_directory_symlink(std::filesystem::path(runDir) / "data/data0",
                                                  "data/data0");
        ChangeWindowMode(1);
        setWindowTitle(("game test " + std::to_string(::getpid())).c_str());
        setLogFileEnabled(0);
        disableGraphics(graphics_ ? 0 : 1);
        ASSERT_EQ(initKit(), 0);
        if (graphics_) {
            ASSERT_EQ(selectDrawTarget(BackBufferTarget), 0);
        }
        setTestDateTime({2026, 12, 14, 10, 0, 0});
        setTestKeyboardState(keys_.data());
        mainState = new MainState();
        screen = new GameScreen();
        mainState->gameScreen = screen;
        mainState->titleEntrance = &title;
        mainState->currentScreen = screen;
    }

    void TearDown() override {
        delete screen;
        delete mainState;
        mainState = nullptr;
        shutdownKit();
        disableGraphics(0);
        clearTestInput();
        clearTestDateTime();
    }

    // Starts a live game (replayIndex -1) or the replay of a ranking entry.
    void startGame(int32_t replayIndex = -1) {
        screen->replayIndex = replayIndex;
        screen->enter();
    }
    // Four frames short of a full time bar (the bar runs from level 2 on).
    void fillTimeBar() {
        ScoreInfo& score = *screen->scoreInfo;
        score.level = 2;
        score.timeLimit = 9000;
        score.timeBar = 8996;
    }
    // A live game, or the playback of a replay without inputs (entry 0's, number 5).
    bool startLiveOrEmptyReplay(bool playback) {
        if (playback) {
            ReplayDataStream stream;
            stream.startRecording(1234);
            if (!stream.save(5)) return false;
            mainState->saveData->entries[0].replayNumber = 5;
        }
        startGame(playback ? 0 : -1);
        return true;
    }

    // One pass of the main loop's game part.
    void frame() {
        screen->updateFrame();
        mainState->soundController->updateFade();
    }

    // Runs frames until the predicate holds; false when it did not within the limit.
    template <typename Predicate>
    bool runUntil(Predicate done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    bool runUntilPlaying() {
        return runUntil([&] { return screen->state == StatePlaying; }, 600);
    }

    void press(int scanCode, bool down = true) {
        keys_[scanCode] = down ? 1 : 0;
        setTestKeyboardState(keys_.data());
    }
    void releaseAll() {
        keys_.fill(0);
        setTestKeyboardState(keys_.data());
    }
    // A key held for one frame.
    void tap(int scanCode) {
        press(scanCode);
        frame();
        releaseAll();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    TempFolder folder{TempFolder::DataAndReplayFolders};
    TitleEntranceProbe title;
    GameScreen* screen = nullptr;

private:
    bool graphics_;
    std::array<uint8_t, 256> keys_{};
};
