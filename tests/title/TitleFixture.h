#pragma once
// The whole game in this process on a headless kit, started as the program
// starts it, in a fresh run folder whose assets are the build's generated ones.
// Each pass is one pass of the program's frame loop; keys are held through the
// kit's test keyboard. A test may prepare the save and replay files first.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ScreenProbe.h"
#include "app/GameProgram.h"
#include "game/play/GameScreen.h"
#include "game/shell/MainState.h"
#include "game/shell/SoundController.h"
#include "harness/FixedGameStart.h"
#include "kit/Graphics.h"
#include "kit/Input.h"
#include "kit/Sound.h"
#include "kit/testing/KitTesting.h"
#include "kit/testing/SoundTesting.h"
#include "records/SaveData.h"
#include "support/TempFolder.h"
#include "title/TitleScreen.h"

// Frames of the intro, of the menu's slide-in and fade-in (keys count from the
// menu's 70th frame), and of one move of the menu's selector.
constexpr int introFrames = 141;
constexpr int menuFramesBeforeKeys = 69;
constexpr int selectorMoveFrames = 11;

class TitleFixture : public ::testing::Test {
protected:
    // Links the generated assets into the run folder; the files a test writes
    // before start() are what the game finds.
    void SetUp() override {
        const char* runDir = std::getenv("TILEFALL_RUN_DIR");
        ASSERT_NE(runDir, nullptr);
        runData_ = std::filesystem::path(runDir) / "data/data0";
        std::filesystem::create_directory_symlink(runData_, "data/data0");
    }

    // The keys pressed before it are down from the game's first frame on.
    void start() {
        start_.emplace(FixedGameStart::defaultDate, keys_);
        ASSERT_TRUE(start_->started());
        // Effects stay playing until pulled, so a test sees every one that started.
        holdAudioDevice(true);
        title = mainState->titleScreen;
    }

    void TearDown() override { start_.reset(); }

    // One pass of the frame loop; false when the loop would end.
    bool pass() { return loop_.runPass() && mainState->running; }
    void passes(int count) {
        for (int i = 0; i < count; ++i) pass();
    }
    // Runs passes until the predicate holds; false when it did not within the limit.
    template <typename Predicate>
    bool runUntil(Predicate done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) pass();
        return done();
    }

    // The intro and the menu's slide-in and fade-in: the next pass reads the menu's keys.
    void runToMenuKeys() {
        start();
        passes(introFrames + menuFramesBeforeKeys);
    }
    // A key held for one pass, then released for `after` passes.
    void tap(int scanCode, int after = 0) {
        press(scanCode);
        pass();
        release(scanCode);
        passes(after);
    }
    void press(int scanCode) {
        keys_[scanCode] = 1;
        setTestKeyboardState(keys_.data());
    }
    void release(int scanCode) {
        keys_[scanCode] = 0;
        setTestKeyboardState(keys_.data());
    }
    void releaseAll() {
        keys_.fill(0);
        setTestKeyboardState(keys_.data());
    }

    // Stops every effect, so that effectStarted answers for what follows.
    void silenceEffects() {
        for (int index = SeBack; index <= SeGameOver; ++index)
            haltSound(mainState->soundController->handleAt(SoundIndex(index)));
    }
    bool effectStarted(SoundIndex index) {
        return soundPlaying(mainState->soundController->handleAt(index)) == 1;
    }
    bool anyEffectStarted() {
        for (int index = SeBack; index <= SeGameOver; ++index)
            if (effectStarted(SoundIndex(index))) return true;
        return false;
    }
    bool titleMusicCurrent() {
        SoundController& sound = *mainState->soundController;
        return sound.currentBgm != -1 && sound.currentBgm == sound.handleAt(BgmTitle);
    }

    bool titleCurrent() const { return mainState->currentScreen == title; }

    // A sheet of the generated assets.
    Picture readSheet(const char* file) const {
        return readPicture((runData_ / "imgs" / file).string());
    }

    TitleScreen* title = nullptr;
    TempFolder folder{TempFolder::DataAndReplayFolders};

private:
    std::filesystem::path runData_;
    std::array<uint8_t, 256> keys_{};
    FrameLoop loop_;
    std::optional<FixedGameStart> start_;
};
