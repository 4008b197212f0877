// The key tool beside a running game: whichever of the two writes the save file second waits for
// the first, then reads what it wrote, so that neither undoes the other. One writer is held just
// before its new file takes the save file's name, the moment the other would undo it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "keyconfig/KeyConfigReports.h"
#include "keyconfig/keyConfigDlg.h"
#include "kit/FileLock.h"
#include "kit/Input.h"
#include "kit/KitLog.h"
#include "kit/testing/FileWriteTesting.h"
#include "kit/testing/KitTesting.h"
#include "random/Random.h"
#include "records/ReplayDataStream.h"
#include "records/SaveData.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "tests/keyconfig/TestDialogWindow.h"

namespace {

namespace fs = std::filesystem;

const std::array<int32_t, rankingColourCount> colours = {1, 2, 3, 4, 5, 6};
constexpr int32_t gameScore = 9999;
// The tool's S entry takes button 9.
constexpr int32_t toolMaskS = JoypadFirstButton << 8;

class KeyToolBesideTheGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tool's lines as the program says them.
        startKeyConfigReports();
        SaveData file;
        for (int i = 0; i < rankingEntryCount; ++i) file.entries[i].score = 5000 - i * 10;
        ASSERT_TRUE(file.save());
        ASSERT_EQ(game.load(), LoadOk);
    }
    void TearDown() override {
        setReportName(nullptr);
        endFileWriteHooks();
        clearTestInput();
    }

    // The tool's session: button 9 for S, then OK. What its error boxes said.
    void toolSavesButton9() {
        layer.setScript([](TestDialogWindow& window) {
            setTestJoypad(1, JoypadFirstButton << 8, -1);
            window.tick();
            setTestJoypad(1, 0, -1);
            window.command(IDC_OK_BUTTON);
        });
        dialog.setInstance(layer).showModal(keyConfigTemplate);
    }
    void gameEnds() { game.insertResult(gameScore, 1, 2, 3, colours); }

    // Runs `first` with its write held; once it holds, runs `second`, and lets `first` go on when
    // `second` waits for it (or, where it does not wait, has finished).
    static void secondWhileFirstWrites(const std::function<void()>& first,
                                       const std::function<void()>& second) {
        holdNextFileWrite();
        std::atomic<bool> firstDone{false}, secondDone{false};
        std::thread firstThread([&] {
            first();
            firstDone = true;
        });
        while (!fileWriteHeld() && !firstDone) std::this_thread::yield();
        std::thread secondThread([&] {
            second();
            secondDone = true;
        });
        while (fileLockRefusals() == 0 && !secondDone) std::this_thread::yield();
        releaseHeldFileWrite();
        firstThread.join();
        secondThread.join();
    }

    // Both writes are in the file: the game's entry and the tool's button.
    static void expectBothWrites() {
        SaveData onDisk;
        ASSERT_EQ(onDisk.load(), LoadOk);
        EXPECT_EQ(onDisk.entries[0].score, gameScore);
        EXPECT_EQ(onDisk.entries[19].score, 5000 - 180);
        EXPECT_EQ(onDisk.buttonMaskS, toolMaskS);
    }

    TempFolder folder{TempFolder::DataAndReplayFolders};
    SaveData game;
    keyConfigDlg dialog;
    TestDialogWindow layer;
};

TEST_F(KeyToolBesideTheGameTest, AGameEndingWhileTheToolWritesKeepsTheToolsButtons) {
    secondWhileFirstWrites([&] { toolSavesButton9(); }, [&] { gameEnds(); });
    EXPECT_TRUE(layer.messages.empty());
    EXPECT_TRUE(game.lastSaveWritten());
    expectBothWrites();
}

TEST_F(KeyToolBesideTheGameTest, TheToolsOkWhileAGameEndsKeepsTheGamesRanking) {
    secondWhileFirstWrites([&] { gameEnds(); }, [&] { toolSavesButton9(); });
    EXPECT_TRUE(layer.messages.empty());
    EXPECT_TRUE(game.lastSaveWritten());
    expectBothWrites();
}

// The tool's new file lies beside the save file while it writes: a game that starts then does
// not clear it away as the leftover of a cut write.
TEST_F(KeyToolBesideTheGameTest, AGameStartingWhileTheToolWritesLeavesItsNewFile) {
    secondWhileFirstWrites([&] { toolSavesButton9(); }, [] { removeLeftoverTemporaryFiles(); });
    EXPECT_TRUE(layer.messages.empty());
    SaveData onDisk;
    ASSERT_EQ(onDisk.load(), LoadOk);
    EXPECT_EQ(onDisk.buttonMaskS, toolMaskS);
}

// Under NFS, where only a descriptor open for writing takes the lock, the two still wait for each
// other.
TEST_F(KeyToolBesideTheGameTest, WhereOnlyWritersLockTheGameStillWaitsForTheTool) {
    answerFileLocksAsNfs();
    secondWhileFirstWrites([&] { toolSavesButton9(); }, [&] { gameEnds(); });
    EXPECT_TRUE(game.lastSaveWritten());
    expectBothWrites();
}

// The tool's error box comes after its lock is gone: a game that ends while the player reads the
// box writes its ranking at once.
TEST_F(KeyToolBesideTheGameTest, TheToolsBoxWaitsOnThePlayerWithoutTheLock) {
    struct Case {
        const char* what;
        void (*prepare)();
        int sizeLimit;  // bytes a file may reach, 0 for no bound
        const char* box;
    } cases[] = {
        {"a damaged file at OK",
         [] {
             writeBytes(saveFilePath, {'T', 'S', 'S'});
         },
         0, saveLoadErrorText},
        // Room for the line on standard error, not for the save file.
        {"a full disk at OK", [] { ASSERT_TRUE(SaveData().save()); }, 400, saveWriteErrorText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // What did not hold, said by the session, which may run in a process of its own.
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        auto session = [&] {
            TestDialogWindow window;
            keyConfigDlg tool;
            int lockedBoxes = 0;
            window.whileBoxShows = [&] {
                FileLock game;
                if (game.acquireReplacedFile(saveFilePath, 0) != FileLockResult::Held)
                    ++lockedBoxes;
            };
            window.setScript([](TestDialogWindow& w) {
                setTestJoypad(1, JoypadFirstButton << 8, -1);
                w.tick();
                w.command(IDC_OK_BUTTON);
            });
            testing::internal::CaptureStderr();
            tool.setInstance(window).showModal(keyConfigTemplate);
            testing::internal::GetCapturedStderr();
            std::string failures;
            if (window.messages.empty() || window.messages.back().second != c.box)
                failures += "no box said why nothing was saved\n";
            if (!tool.saveFailed) failures += "the program would end as if it had saved\n";
            if (lockedBoxes > 0) failures += "a box waited on the player with the lock held\n";
            (void)!::write(report[1], failures.data(), failures.size());
            return failures.empty() ? 0 : 1;
        };
        const int answer =
            c.sizeLimit > 0 ? runUnderFileSizeLimit(c.sizeLimit, session) : session();
        ::close(report[1]);
        const std::string failures = readToEnd(report[0]);
        EXPECT_EQ(failures, "");
        if (failures.empty()) {
            EXPECT_EQ(answer, 0) << "the session's process did not end normally";
        }
    }
}

// A holder that keeps the save file past the wait (a stopped writer): the game's ranking write,
// the tool's OK and the start's clean-up each give up and change nothing of the file; the game's
// new replay goes again, and the generator is left seeded as after every other save.
TEST_F(KeyToolBesideTheGameTest, AHolderPastTheWaitRefusesEveryWriter) {
    limitFileLockWaits(0);
    const std::vector<uint8_t> before = readBytes(saveFilePath);
    const std::string toolsNewFile = std::string(saveFilePath) + ".tilefall-tmp-k3Y9zQ";
    writeBytes(toolsNewFile, before);
    FileLock holder;
    ASSERT_EQ(holder.acquireReplacedFile(saveFilePath, 0), FileLockResult::Held);

    ReplayDataStream replay;
    seedRandom(saveScrambleSeed);
    const uint32_t seededDraw = drawRandomWord();
    EXPECT_EQ(game.insertResult(gameScore, 1, 2, 3, colours, &replay), -1);
    EXPECT_EQ(drawRandomWord(), seededDraw);
    EXPECT_FALSE(game.lastSaveWritten());
    EXPECT_EQ(game.entries[0].score, gameScore);
    EXPECT_TRUE(fs::is_empty(replayFolderPath));

    testing::internal::CaptureStderr();
    toolSavesButton9();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "TessavinKeyconfig: writing the save file ./data/saves.tss failed; the buttons are "
              "not saved.\n");
    EXPECT_TRUE(dialog.saveFailed);
    EXPECT_EQ(layer.messages,
              (decltype(layer.messages){{keyConfigErrorCaption, saveWriteErrorText}}));

    removeLeftoverTemporaryFiles();
    EXPECT_TRUE(fs::exists(toolsNewFile));
    EXPECT_EQ(readBytes(saveFilePath), before);
}

}  // namespace
