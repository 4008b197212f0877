// The end of a live game writes the ranking: a write that fails is told to the player, play
// goes on, and a save file that could not be read at the start is never written over.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "GameFixture.h"
#include "support/TextCount.h"

namespace {

namespace fs = std::filesystem;

class GameEndSaveTest : public GameFixture {
protected:
    GameEndSaveTest() : GameFixture(false) {}

    // Builds the game's state again, so that it reads the save file as it now is.
    void restart() {
        delete mainState;
        mainState = new MainState();
        mainState->gameScreen = screen;
        mainState->titleEntrance = &title;
        mainState->currentScreen = screen;
    }

    // Plays a live game to its game over, on a nearly full time bar, and confirms its end;
    // what went to standard error meanwhile.
    void playAndConfirmTheEnd(std::string& messages) {
        startGame();
        ASSERT_TRUE(runUntilPlaying());
        // The time bar runs once the captured screen has zoomed away.
        ASSERT_TRUE(runUntil([&] { return screen->zoomCounter == 0; }, 40));
        ScoreInfo& score = *screen->scoreInfo;
        score.score = 4321;
        score.level = 2;  // the bar runs from level 2 on
        score.timeLimit = 9000;
        score.timeBar = 8996;
        ASSERT_TRUE(runUntil([&] { return screen->state == StateGameOver; }, 10));
        ASSERT_TRUE(runUntil([&] { return score.gameOverFrames > 90; }, 100));
        testing::internal::CaptureStderr();
        press(KeyS);
        frame();
        releaseAll();
        messages = testing::internal::GetCapturedStderr();
    }
};

TEST_F(GameEndSaveTest, AFailedWriteIsToldAndPlayGoesOn) {
    struct Case {
        const char* what;
        std::function<void()> prepare;  // after the save file was read at the start
        int failures;
    };
    const Case cases[] = {
        {"written", [] {}, 0},
        {"the save file read-only",
         [] { fs::permissions(saveFilePath, fs::perms::owner_read | fs::perms::group_read); }, 1},
        {"a folder in its place",
         [] {
             fs::remove(saveFilePath);
             fs::create_directory(saveFilePath);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(saveFilePath);
        restart();
        c.prepare();
        const fs::file_status before = fs::status(saveFilePath);
        std::vector<uint8_t> file;
        if (fs::is_regular_file(saveFilePath)) file = readBytes(saveFilePath);

        std::string messages;
        playAndConfirmTheEnd(messages);
        if (HasFatalFailure()) return;
        EXPECT_EQ(countOccurrences(messages, saveFileWriteErrorText), c.failures) << messages;
        EXPECT_EQ(countOccurrences(messages, saveFileErrorCaption), c.failures) << messages;
        EXPECT_EQ(countOccurrences(messages, "writing the save file"), c.failures) << messages;
        EXPECT_EQ(screen->state, StateResult);
        // The game stands in the ranking of this run all the same.
        EXPECT_EQ(mainState->saveData->entries[0].score, 4321);
        if (c.failures > 0) {
            EXPECT_EQ(fs::status(saveFilePath).type(), before.type());
            EXPECT_EQ(fs::status(saveFilePath).permissions(), before.permissions());
            if (!file.empty()) {
                EXPECT_EQ(readBytes(saveFilePath), file);
            }
        } else {
            SaveData onDisk;
            ASSERT_EQ(onDisk.load(), LoadOk);
            EXPECT_EQ(onDisk.entries[0].score, 4321);
            EXPECT_TRUE(fs::exists(replayFilePath(onDisk.entries[0].replayNumber)));
        }
    }
}

// A save file that is there but cannot be read may be the player's ranking: the start reports
// it as damaged, and the game's end writes neither it nor any replay, and says so.
TEST_F(GameEndSaveTest, ASaveFileThatCouldNotBeReadIsKept) {
    fs::remove_all(saveFilePath);
    fs::create_directory(saveFilePath);
    writeBytes("data/saves.tss/kept", {1, 2, 3});
    testing::internal::CaptureStderr();
    restart();
    std::string atStart = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOccurrences(atStart, saveFileErrorText), 1) << atStart;

    std::string atEnd;
    playAndConfirmTheEnd(atEnd);
    EXPECT_EQ(countOccurrences(atEnd, saveFileWriteErrorText), 1) << atEnd;
    EXPECT_EQ(screen->state, StateResult);
    EXPECT_TRUE(fs::is_empty("data/replay"));
    EXPECT_EQ(readBytes("data/saves.tss/kept"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(saveFilePath), fs::directory_iterator()), 1);
}

}  // namespace
