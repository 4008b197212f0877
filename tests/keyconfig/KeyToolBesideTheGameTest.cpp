// The key tool beside a running game: whichever of the two writes the save file second waits for
// the first, then reads what it wrote, so that neither undoes the other. One writer is held just
// before its new file takes the save file's name, the moment the other would undo it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "keyconfig/keyConfigDlg.h"
#include "kit/Input.h"
#include "kit/testing/FileWriteTesting.h"
#include "kit/testing/KitTesting.h"
#include "records/SaveData.h"
#include "support/TempFolder.h"
#include "tests/keyconfig/TestDialogWindow.h"

namespace {

const std::array<int32_t, rankingColourCount> colours = {1, 2, 3, 4, 5, 6};
constexpr int32_t gameScore = 9999;
// The tool's S entry takes button 9.
constexpr int32_t toolMaskS = JoypadFirstButton << 8;

class KeyToolBesideTheGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveData file;
        for (int i = 0; i < rankingEntryCount; ++i) file.entries[i].score = 5000 - i * 10;
        ASSERT_TRUE(file.save());
        ASSERT_EQ(game.load(), LoadOk);
    }
    void TearDown() override {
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

    TempFolder folder{TempFolder::DataFolder};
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

}  // namespace
