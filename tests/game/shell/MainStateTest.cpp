#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/shell/MainState.h"
#include "game/shell/SoundController.h"
#include "kit/Graphics.h"
#include "kit/Kit.h"
#include "kit/KitLog.h"
#include "kit/testing/KitTesting.h"
#include "random/Random.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"
#include "support/TextCount.h"

namespace {

namespace fs = std::filesystem;

// Builds a MainState in the current folder; answers what went to standard
// error, where a headless kit shows its message boxes.
std::string constructCapturingMessages() {
    testing::internal::CaptureStderr();
    { MainState state; }
    return testing::internal::GetCapturedStderr();
}

void writeGoodSaveFile() {
    SaveData save;
    save.buttonMaskS = 0x4000;
    ASSERT_TRUE(save.resetRanking());
}

void flipByte(const std::string& path, size_t offset) {
    std::vector<uint8_t> bytes = readBytes(path);
    bytes.at(offset) ^= 0x5A;
    writeBytes(path, bytes);
}

struct SaveFileCase {
    const char* name;
    std::function<void()> prepare;  // in a folder that holds an empty data/
    int messages;
    bool fileAfterwards;
    bool fileUntouched;  // the file that was there is left as it was
};

TEST(MainStateSaveFileTest, EachOutcomeOfTheSaveFile) {
    const SaveFileCase cases[] = {
        {"no file: a fresh one is written", [] {}, 0, true, false},
        {"a good file", writeGoodSaveFile, 0, true, true},
        {"wrong magic",
         [] {
             writeGoodSaveFile();
             flipByte(saveFilePath, 0);
         },
         1, true, true},
        {"bad check value",
         [] {
             writeGoodSaveFile();
             flipByte(saveFilePath, 37);
         },
         1, true, true},
        {"cut short",
         [] {
             writeGoodSaveFile();
             std::vector<uint8_t> bytes = readBytes(saveFilePath);
             bytes.resize(300);
             writeBytes(saveFilePath, bytes);
         },
         1, true, true},
        {"no data folder to write into", [] { fs::remove("data"); }, 0, false, false},
        {"data is a file",
         [] {
             fs::remove("data");
             writeBytes("data", {1, 2, 3});
         },
         0, false, false},
        {"a folder in its place", [] { fs::create_directory(saveFilePath); }, 1, false, false},
    };
    for (const SaveFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder(TempFolder::DataFolder);
        c.prepare();
        std::vector<uint8_t> before;
        if (fs::is_regular_file(saveFilePath)) before = readBytes(saveFilePath);

        std::string messages = constructCapturingMessages();

        EXPECT_EQ(countOccurrences(messages, saveFileErrorCaption), c.messages) << messages;
        EXPECT_EQ(countOccurrences(messages, saveFileErrorText), c.messages) << messages;
        ASSERT_EQ(fs::is_regular_file(saveFilePath), c.fileAfterwards);
        if (c.fileUntouched) {
            EXPECT_EQ(readBytes(saveFilePath), before);
        }
        if (c.fileAfterwards && !c.fileUntouched) {
            EXPECT_EQ(fs::file_size(saveFilePath), static_cast<uintmax_t>(saveFileSize));
            EXPECT_EQ(SaveData().load(), LoadOk);
        }
    }
}

// Mode 0200 as a player sets it: the file is there but cannot be read, and may hold the
// player's whole ranking.
TEST(MainStateSaveFileTest, AFileThatCannotBeReadIsReportedAndKept) {
    TempFolder folder(TempFolder::DataFolder);
    setLogFileEnabled(0);
    handToOrdinaryUser("data");
    writeGoodSaveFile();
    handToOrdinaryUser(saveFilePath);
    fs::permissions(saveFilePath, fs::perms::owner_write);
    const std::vector<uint8_t> before = readBytesLendingRead(saveFilePath);

    testing::internal::CaptureStderr();
    int answer = runAsOrdinaryUser([] {
        MainState state;
        return 0;
    });
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(countOccurrences(messages, saveFileErrorText), 1) << messages;
    EXPECT_EQ(fs::status(saveFilePath).permissions(), fs::perms::owner_write);
    EXPECT_EQ(readBytesLendingRead(saveFilePath), before);
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"data", "data/saves.tss"}));
}

TEST(MainStateSaveFileTest, TheMasksOfAGoodFileAreRead) {
    TempFolder folder(TempFolder::DataFolder);
    writeGoodSaveFile();
    MainState state;
    EXPECT_EQ(state.saveData->buttonMaskS, 0x4000);
}

TEST(MainStateSeedTest, TheDateAndTimeSumSeedsTheGenerator) {
    TempFolder folder(TempFolder::DataFolder);
    struct Case {
        DateTimeRecord date;
        int32_t sum;
    } cases[] = {
        {{2024, 1, 1, 12, 0, 0}, 2038},
        {{2024, 1, 1, 0, 12, 0}, 2038},  // other fields, the same sum
        {{2031, 12, 31, 23, 59, 59}, 2031 + 12 + 31 + 23 + 59 + 59},
    };
    for (const Case& c : cases) {
        seedRandom(c.sum);
        uint32_t wanted = drawRandomWord();
        setTestDateTime(c.date);
        {
            MainState state;  // reads and writes the save file, which seeds too
        }
        EXPECT_EQ(drawRandomWord(), wanted) << c.sum;
    }
    clearTestDateTime();
}

// With the kit running on the generated assets.
class MainStateAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* run = std::getenv("TILEFALL_RUN_DIR");
        ASSERT_NE(run, nullptr);
        fs::create_directory_symlink(fs::path(run) / "data" / "data0", "data/data0");
        setLogFileEnabled(0);
        ASSERT_EQ(initKit(), 0);
        ASSERT_EQ(selectDrawTarget(BackBufferTarget), 0);
        state_ = std::make_unique<MainState>();
        mainState = state_.get();
    }
    void TearDown() override {
        mainState = nullptr;
        state_.reset();
        shutdownKit();
    }

    static void fill(RgbColour colour) { drawRectangle(0, 0, 640, 480, colour, 1); }

    // The back buffer after drawing, over black.
    static std::vector<uint32_t> drawn(const std::function<void()>& draw) {
        fill(0x000000);
        draw();
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        EXPECT_TRUE(readBackBuffer(pixels, width, height));
        return pixels;
    }

    TempFolder folder{TempFolder::DataAndReplayFolders};
    std::unique_ptr<MainState> state_;
};

TEST_F(MainStateAssetsTest, DerivedImagesAreTheirSheetsRectangles) {
    struct Cut {
        std::string name;
        ImageHandle image;
        ImageHandle sheet;
        int x, y, w, h;
    };
    const MainState& s = *mainState;
    std::vector<Cut> cuts;
    for (int d = 0; d < 10; ++d) {
        cuts.push_back({"combo digit " + std::to_string(d), s.comboDigitImages[d], s.statusImage,
                        36 * d, 0, 36, 55});
        cuts.push_back({"level digit " + std::to_string(d), s.levelDigitImages[d], s.statusImage,
                        30 * d, 425, 30, 49});
    }
    for (int i = 0; i < 7; ++i)
        cuts.push_back({"level-up letter " + std::to_string(i), s.levelUpLetterImages[i],
                        s.statusImage, 43 * i, 141, 43, 49});
    cuts.push_back({"cursor", s.cursorImage, s.statusImage, 360, 0, 106, 106});
    cuts.push_back({"logo", s.logoImage, s.titleImage, 0, 0, 51, 59});
    ASSERT_EQ(cuts.size(), 29u);

    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        ASSERT_NE(cut.image, -1);
        std::vector<uint32_t> derived = drawn([&] { drawImage(0, 0, cut.image, 1); });
        std::vector<uint32_t> wanted =
            drawn([&] { drawImagePart(0, 0, cut.x, cut.y, cut.w, cut.h, cut.sheet, 1, 0); });
        // The rectangle and one pixel beyond it, so a larger cut shows too.
        int differing = 0;
        for (int y = 0; y <= cut.h; ++y)
            for (int x = 0; x <= cut.w; ++x)
                differing += derived[y * 640 + x] != wanted[y * 640 + x];
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(MainStateAssetsTest, LoadsEverySheetAndSoundInOrder) {
    const MainState& s = *mainState;
    for (ImageHandle sheet :
         {s.blocksImage, s.frameImage, s.statusImage, s.titleBackImage, s.titleImage})
        EXPECT_NE(sheet, -1);
    const SoundController& sound = *s.soundController;
    ASSERT_EQ(sound.handles.size(), 15u);
    for (AudioHandle handle : sound.handles) EXPECT_NE(handle, -1);
    EXPECT_EQ(sound.lowVolumePercent, 20);
    EXPECT_EQ(s.running, 1);
}

TEST_F(MainStateAssetsTest, CaptureCopiesTheBackBuffer) {
    ASSERT_NE(mainState->captureImage, -1);
    fill(0x204080);
    drawRectangle(100, 100, 200, 150, 0xFF0000, 1);
    captureScreen();
    fill(0x00FF00);
    drawImage(0, 0, mainState->captureImage, 1);
    EXPECT_EQ(readBackBufferPixel(0, 0), 0x204080u);
    EXPECT_EQ(readBackBufferPixel(150, 120), 0xFF0000u);
    EXPECT_EQ(readBackBufferPixel(639, 479), 0x204080u);
}

}  // namespace
