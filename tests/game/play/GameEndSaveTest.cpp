// The end of a live game writes the ranking and the replay: a write that fails is told to the
// player (a save file not written on standard error and in a box where a screen shows one, a
// replay not written on standard error only), play goes on, a save file that could not be read
// at the start is never written over, and one that was damaged is kept beside it first.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "GameFixture.h"
#include "support/FileBytes.h"
#include "support/SaveFileDamage.h"
#include "support/TextCount.h"
#include "support/XvfbServer.h"
#include "tests/kit/GtkBoxCalls.h"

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
        fillTimeBar();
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
        EXPECT_EQ(countOccurrences(messages, "writing the save file"), c.failures) << messages;
        // With no screen the line alone says it: the box that no screen shows adds nothing.
        EXPECT_EQ(countOccurrences(messages, saveFileWriteErrorText), 0) << messages;
        EXPECT_EQ(countOccurrences(messages, saveFileErrorCaption), 0) << messages;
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

// A replay that cannot be written is told on standard error, and the game stands in the saved
// ranking without one; no box says that the record is lost. A missing replay folder is made.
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
        EXPECT_EQ(countOccurrences(messages, saveFileErrorCaption), 0) << messages;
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

// With every replay number taken in the replay folder, the game's end does not draw for ever: the
// game ranks without a replay, standard error says so (no box: the ranking is saved), and no file
// there is written over.
TEST_F(GameEndSaveTest, EveryReplayNumberTakenRanksTheGameWithoutAReplay) {
    fs::remove_all(saveFilePath);
    restart();
    for (int32_t number = 0; number <= 0x7FFF; ++number) writeBytes(replayFilePath(number), {7});
    std::string messages;
    playAndConfirmTheEnd(messages);
    if (HasFatalFailure()) return;
    // Said once, and nothing else: no box.
    EXPECT_EQ(messages,
              "every replay number in ./data/replay is taken; the game is ranked without a "
              "replay.\n");
    SaveData onDisk;
    ASSERT_EQ(onDisk.load(), LoadOk);
    EXPECT_EQ(onDisk.entries[0].score, 4321);
    EXPECT_EQ(onDisk.entries[0].replayNumber, -1);
    size_t untouched = 0;
    for (const auto& entry : fs::directory_iterator(replayFolderPath))
        untouched += readBytes(entry.path().string()) == std::vector<uint8_t>{7} ? 1 : 0;
    EXPECT_EQ(untouched, 0x8000u);
    fs::remove_all(replayFolderPath);
    fs::create_directory(replayFolderPath);
}

// A save file that did not load cleanly is written back at the game's end, but only once its
// bytes are kept beside it, under a name of its own that the game names on standard error.
TEST_F(GameEndSaveTest, ADamagedSaveFileIsKeptBeforeItIsWrittenOver) {
    const std::string earlier = std::string(saveFilePath) + ".damaged-1";
    const std::string kept = std::string(saveFilePath) + ".damaged-2";
    // The last entry, which the game drops, has the replay number 0.
    auto replayOf = [](int k) { return k == rankingEntryCount - 1 ? 0 : 100 + k; };
    for (const SaveFileDamage& c : saveFileDamages) {
        SCOPED_TRACE(c.what);
        fs::remove_all("data/replay");
        fs::create_directory("data/replay");
        SaveData ranking;
        for (int k = 0; k < rankingEntryCount; ++k) {
            ranking.entries[k].score = 100 * (20 - k);
            ranking.entries[k].replayNumber = replayOf(k);
            writeBytes(replayFilePath(replayOf(k)), {'T', 'R', 'D', static_cast<uint8_t>(k)});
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
        EXPECT_EQ(countOccurrences(atEnd, "writing the save file"), 0) << atEnd;
        EXPECT_EQ(readBytes(kept), damaged);
        EXPECT_EQ(readBytes(earlier), (std::vector<uint8_t>{'o', 'l', 'd'}));
        SaveData onDisk;
        ASSERT_EQ(onDisk.load(), LoadOk);
        EXPECT_EQ(onDisk.entries[0].score, 4321);
        // The replays that the damaged ranking lists are all still there, as they were, the
        // dropped last entry's too: the kept copy still lists it.
        for (int k = 0; k < rankingEntryCount; ++k) {
            EXPECT_EQ(readBytes(replayFilePath(replayOf(k))),
                      (std::vector<uint8_t>{'T', 'R', 'D', static_cast<uint8_t>(k)}));
        }
        writeBytes(saveFilePath, readBytes(kept));
        SaveData copy;
        copy.load();
        for (const RankingEntry& entry : copy.entries) {
            if (entry.replayNumber >= 0) {
                EXPECT_TRUE(fs::exists(replayFilePath(entry.replayNumber))) << entry.replayNumber;
            }
        }
        fs::remove(kept);
    }
}

// A ranking of 20 games with replays 100 to 119 on disk, each file holding its place.
void writeRankingWithReplays() {
    fs::remove_all(replayFolderPath);
    fs::create_directory(replayFolderPath);
    SaveData ranking;
    for (int k = 0; k < rankingEntryCount; ++k) {
        ranking.entries[k].score = 100 * (20 - k);
        ranking.entries[k].level = static_cast<uint8_t>(k + 1);
        ranking.entries[k].replayNumber = 100 + k;
        writeBytes(replayFilePath(100 + k), {'T', 'R', 'D', static_cast<uint8_t>(k)});
    }
    ASSERT_TRUE(ranking.save());
}

// A save file that cannot be written leaves nothing behind, however many games end: no copy of
// a damaged file that stays as it is, and no replay that no ranking on disk lists. The player's
// own files beside them stay as they are.
TEST_F(GameEndSaveTest, ASaveFileThatCannotBeWrittenPilesNothingUp) {
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "read-only and damaged" : "read-only");
        fs::remove_all(saveFilePath);
        writeRankingWithReplays();
        if (damaged) {
            std::vector<uint8_t> bytes = readBytes(saveFilePath);
            saveFileDamages[2].damage(bytes);
            writeBytes(saveFilePath, bytes);
        }
        writeBytes("data/saves.tss.backup", {'b'});
        writeBytes("data/replay/12345.dat.backup", {'r'});
        writeBytes("data/replay/notes.txt", {'n'});
        fs::permissions(saveFilePath,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::vector<uint8_t> file = readBytes(saveFilePath);
        const std::vector<std::string> listing = folder.listing();

        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            restartReadingErrors();
            std::string atEnd;
            playAndConfirmTheEnd(atEnd);
            if (HasFatalFailure()) return;
            EXPECT_EQ(countOccurrences(atEnd, "writing the save file"), 1) << atEnd;
            EXPECT_EQ(countOccurrences(atEnd, ".damaged-"), 0) << atEnd;
            // Ranked in this run, without the replay that nothing would list.
            EXPECT_EQ(mainState->saveData->entries[0].score, 4321);
            EXPECT_EQ(mainState->saveData->entries[0].replayNumber, -1);
            EXPECT_EQ(folder.listing(), listing);
            EXPECT_EQ(readBytes(saveFilePath), file);
        }
        fs::permissions(saveFilePath, fs::perms::owner_write, fs::perm_options::add);
        for (const char* name :
             {"data/saves.tss.backup", "data/replay/12345.dat.backup", "data/replay/notes.txt"})
            fs::remove(name);
    }
}

// A save file cut short gives the game what it holds: the entries it does not hold are empty,
// and stay empty in the file that the game's end writes; no replay that it lists goes.
TEST_F(GameEndSaveTest, ACutSaveFilePutsNoMadeUpGamesInTheRanking) {
    constexpr int entryStart = 39, entrySize = 27;
    // Whole entries only, then cuts inside entry 0's score, entry 5's replay number and the last
    // entry's counts.
    for (int length : {3, 39, 300, entryStart + 2, entryStart + entrySize * 5 + 13, 578}) {
        SCOPED_TRACE(length);
        fs::remove_all(saveFilePath);
        writeRankingWithReplays();
        SaveData original;
        ASSERT_EQ(original.load(), LoadOk);
        std::vector<uint8_t> bytes = readBytes(saveFilePath);
        bytes.resize(length);
        writeBytes(saveFilePath, bytes);

        restartReadingErrors();
        std::string atEnd;
        playAndConfirmTheEnd(atEnd);
        if (HasFatalFailure()) return;
        SaveData onDisk;
        ASSERT_EQ(onDisk.load(), LoadOk);
        EXPECT_EQ(onDisk.entries[0].score, 4321);
        for (int k = 0; k + 1 < rankingEntryCount; ++k) {
            const int start = entryStart + entrySize * k;
            const bool whole = start + entrySize <= length;
            EXPECT_EQ(onDisk.entries[k + 1], whole ? original.entries[k] : RankingEntry()) << k;
        }
        for (int k = 0; k < rankingEntryCount; ++k) {
            EXPECT_TRUE(fs::exists(replayFilePath(100 + k))) << k;
        }
        for (const auto& entry : fs::directory_iterator("data"))
            if (entry.path().filename().string().starts_with("saves.tss.damaged-"))
                fs::remove(entry.path());
    }
}

// The key tool may save new buttons while the game runs: the game's end keeps them in the file,
// and the game plays on with the buttons it read at its start.
TEST_F(GameEndSaveTest, ButtonsTheKeyToolSavedMeanwhileStay) {
    fs::remove_all(saveFilePath);
    restart();
    SaveData tool;
    ASSERT_EQ(tool.load(), LoadOk);
    tool.buttonMaskS = 0x100;
    tool.buttonMaskZ = 0x200;
    tool.buttonMaskV = 0x400000;
    tool.buttonMaskB = 0x800000;
    ASSERT_TRUE(tool.save());

    std::string atEnd;
    playAndConfirmTheEnd(atEnd);
    if (HasFatalFailure()) return;
    SaveData onDisk;
    ASSERT_EQ(onDisk.load(), LoadOk);
    EXPECT_EQ(onDisk.entries[0].score, 4321);
    EXPECT_EQ(onDisk.buttonMaskS, 0x100);
    EXPECT_EQ(onDisk.buttonMaskZ, 0x200);
    EXPECT_EQ(onDisk.buttonMaskV, 0x400000);
    EXPECT_EQ(onDisk.buttonMaskB, 0x800000);
    EXPECT_EQ(mainState->saveData->buttonMaskS, 0x20);
    EXPECT_EQ(mainState->saveData->buttonMaskV, 0x1000);
}

// A save file reached through a symbolic link stays one: the file at the link's end changes,
// and a link to a file not made yet gets it made at the start.
TEST_F(GameEndSaveTest, ASaveFileReachedThroughALinkStaysOne) {
    struct Case {
        const char* what;
        bool absolute;
        bool fileThere;
    };
    const Case cases[] = {
        {"a link to a file in another folder", true, true},
        {"a relative link", false, true},
        {"a link to a file not made yet", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(saveFilePath);
        fs::remove_all("elsewhere");
        folder.makeFolder("elsewhere");
        const fs::path real = folder.path() / "elsewhere" / "real.tss";
        if (c.fileThere) {
            writeRankingWithReplays();
            fs::rename(saveFilePath, real);
        }
        const fs::path link = c.absolute ? real : fs::path("../elsewhere/real.tss");
        fs::create_symlink(link, saveFilePath);

        const std::string atStart = restartReadingErrors();
        EXPECT_EQ(countOccurrences(atStart, saveFileErrorText), 0) << atStart;
        EXPECT_TRUE(fs::is_regular_file(real));
        std::string atEnd;
        playAndConfirmTheEnd(atEnd);
        if (HasFatalFailure()) return;
        EXPECT_EQ(countOccurrences(atEnd, "writing the save file"), 0) << atEnd;

        EXPECT_TRUE(fs::is_symlink(saveFilePath));
        EXPECT_EQ(fs::read_symlink(saveFilePath), link);
        fs::remove(saveFilePath);
        fs::copy_file(real, saveFilePath);
        SaveData onDisk;
        ASSERT_EQ(onDisk.load(), LoadOk);
        EXPECT_EQ(onDisk.entries[0].score, 4321);
        EXPECT_TRUE(fs::exists(replayFilePath(onDisk.entries[0].replayNumber)));
    }
    fs::remove_all("elsewhere");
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
    EXPECT_EQ(atEnd, "writing the save file ./data/saves.tss failed; the ranking is not saved.\n");
    EXPECT_EQ(screen->state, StateResult);
    EXPECT_TRUE(fs::is_empty("data/replay"));
    EXPECT_EQ(readBytes("data/saves.tss/kept"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(saveFilePath), fs::directory_iterator()), 1);
}

// The first message box shown on the screen: its caption and text, then OK, as a player answers.
struct ShownBox {
    GtkCalls gtk{};
    std::string caption = "(no box)";
    std::string text;

    static int answer(void* self) {
        auto& shown = *static_cast<ShownBox*>(self);
        void* box = shown.gtk.shownMessageBox();
        if (box == nullptr) return 1;  // again at the next tick
        shown.caption = shown.gtk.windowTitle(box);
        char* text = nullptr;
        shown.gtk.getProperties(box, "text", &text, nullptr);
        shown.text = text != nullptr ? text : "";
        shown.gtk.freeMemory(text);
        shown.gtk.respond(box, gtkResponseOk);
        return 0;
    }
};

// Where a screen shows one, a save file that was not written gets its box besides its line, with
// the box's texts as they always were.
TEST(GameEndSaveOnScreenTest, ASaveFileNotWrittenShowsItsBox) {
    XvfbServer server;
    ASSERT_TRUE(server.start()) << server.failure();
    const std::string failure = runOnDisplay(server, [] {
        // Should SDL's own box come up instead, nothing would close it: then the scenario ends
        // after a minute, which it never takes however loaded the machine.
        ::setpgid(0, 0);
        ::signal(SIGALRM, [](int) { ::kill(0, SIGKILL); });
        ::alarm(60);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        void* library = dlopen(gtkLibrary, RTLD_NOW | RTLD_LOCAL);
        ShownBox shown;
        if (library == nullptr || !shown.gtk.load(library)) return std::string("no GTK here");
        shown.gtk.addTimeout(20, ShownBox::answer, &shown);
        const SaveData unwritten;  // no save of it has written the file
        reportGameEndSave(unwritten);
        if (shown.caption == saveFileErrorCaption && shown.text == saveFileWriteErrorText)
            return std::string();
        return "the box shown: " + shown.caption + " / " + shown.text;
    });
    EXPECT_EQ(failure, "");
}

}  // namespace
