// The end of a live game writes the ranking and the replay: a write that fails is told to the
// player, play goes on, a save file that could not be read at the start is never written over,
// and one that was damaged is kept beside it first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "GameFixture.h"
#include "support/FileBytes.h"
#include "support/SaveFileDamage.h"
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

    // Restarts, and answers what the start said on standard error.
    std::string restartReadingErrors() {
        testing::internal::CaptureStderr();
        restart();
        return testing::internal::GetCapturedStderr();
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
        ASSERT_TRUE(runUntil([&] { return score.gameOverFrames > gameOverConfirmFrames; }, 100));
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

// A replay that cannot be written is told like a save file that cannot, and the game stands in the
// ranking without one; a missing replay folder is made.
TEST_F(GameEndSaveTest, AReplayThatCannotBeWrittenIsTold) {
    struct Case {
        const char* what;
        void (*prepare)();
        bool written;
    };
    const Case cases[] = {
        {"the replay folder missing", [] { fs::remove_all(replayFolderPath); }, true},
        {"a plain file in place of the replay folder",
         [] {
             fs::remove_all(replayFolderPath);
             writeBytes(replayFolderPath, {1, 2, 3});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(saveFilePath);
        restart();
        c.prepare();

        std::string messages;
        playAndConfirmTheEnd(messages);
        if (HasFatalFailure()) return;
        const int failures = c.written ? 0 : 1;
        EXPECT_EQ(countOccurrences(messages, "writing the replay file ./data/replay/"), failures)
            << messages;
        EXPECT_EQ(countOccurrences(messages, "the game is ranked without a replay"), failures)
            << messages;
        EXPECT_EQ(countOccurrences(messages, saveFileWriteErrorText), failures) << messages;
        EXPECT_EQ(countOccurrences(messages, "writing the save file"), 0) << messages;
        SaveData onDisk;
        ASSERT_EQ(onDisk.load(), LoadOk);
        EXPECT_EQ(onDisk.entries[0].score, 4321);
        EXPECT_EQ(onDisk.entries[0].replayNumber, mainState->saveData->entries[0].replayNumber);
        if (c.written) {
            EXPECT_TRUE(fs::is_regular_file(replayFilePath(onDisk.entries[0].replayNumber)));
        } else {
            EXPECT_EQ(onDisk.entries[0].replayNumber, -1);
            EXPECT_EQ(readBytes(replayFolderPath), (std::vector<uint8_t>{1, 2, 3}));
            fs::remove(replayFolderPath);
            fs::create_directory(replayFolderPath);
        }
    }
}

// A save file that did not load cleanly is written back at the game's end, but only once its
// bytes are kept beside it, under a name of its own that the game names on standard error.
TEST_F(GameEndSaveTest, ADamagedSaveFileIsKeptBeforeItIsWrittenOver) {
    const std::string earlier = std::string(saveFilePath) + ".damaged-1";
    const std::string kept = std::string(saveFilePath) + ".damaged-2";
    for (const SaveFileDamage& c : saveFileDamages) {
        SCOPED_TRACE(c.what);
        fs::remove_all("data/replay");
        fs::create_directory("data/replay");
        SaveData ranking;
        for (int k = 0; k < rankingEntryCount; ++k) {
            ranking.entries[k].score = 100 * (20 - k);
            ranking.entries[k].replayNumber = 100 + k;
            writeBytes(replayFilePath(100 + k), {'T', 'R', 'D', static_cast<uint8_t>(k)});
        }
        ASSERT_TRUE(ranking.save());
        std::vector<uint8_t> damaged = readBytes(saveFilePath);
        c.damage(damaged);
        writeBytes(saveFilePath, damaged);
        writeBytes(earlier, {'o', 'l', 'd'});

        const std::string atStart = restartReadingErrors();
        EXPECT_EQ(countOccurrences(atStart, saveFileErrorText), 1) << atStart;
        std::string atEnd;
        playAndConfirmTheEnd(atEnd);
        if (HasFatalFailure()) return;

        EXPECT_EQ(countOccurrences(atEnd, kept), 1) << atEnd;
        EXPECT_EQ(countOccurrences(atEnd, saveFileWriteErrorText), 0) << atEnd;
        EXPECT_EQ(readBytes(kept), damaged);
        EXPECT_EQ(readBytes(earlier), (std::vector<uint8_t>{'o', 'l', 'd'}));
        SaveData onDisk;
        ASSERT_EQ(onDisk.load(), LoadOk);
        EXPECT_EQ(onDisk.entries[0].score, 4321);
        // The replays that the damaged ranking lists are all still there, as they were.
        for (int k = 0; k < rankingEntryCount - 1; ++k) {
            EXPECT_EQ(readBytes(replayFilePath(100 + k)),
                      (std::vector<uint8_t>{'T', 'R', 'D', static_cast<uint8_t>(k)}));
        }
        fs::remove(kept);
    }
}

// A save file that is there but cannot be read may be the player's ranking: the start reports
// it as damaged, and the game's end writes neither it nor any replay, and says so.
TEST_F(GameEndSaveTest, ASaveFileThatCouldNotBeReadIsKept) {
    fs::remove_all(saveFilePath);
    fs::create_directory(saveFilePath);
    writeBytes("data/saves.tss/kept", {1, 2, 3});
    const std::string atStart = restartReadingErrors();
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
