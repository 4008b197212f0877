// The title screen in the whole program, run by the GameHarness program with
// key scripts: the intro, the menu's keys, Start, Quit, the help page, the
// ranking list of a prepared save file, and a game played to its end, ranked,
// and replayed from the list.

#include <gtest/gtest.h>

#include <string>

#include "ScreenProbe.h"
#include "layout/SheetPictures.h"
#include "records/ReplayDataStream.h"
#include "records/SaveData.h"
#include "support/GameHarnessRun.h"
#include "support/TempFolder.h"

namespace {

// Harness frames are numbered from 0: the intro is frames 0 to 140, and the
// menu takes its first keys in frame 210, its 70th.
constexpr int firstMenuFrame = 141;
constexpr int firstMenuKeyFrame = 210;
constexpr int itemSpacing = 34;
// From the menu's S on Ranking to the list's first browsing frame.
constexpr int rankingOpeningFrames = 21 + 16 + 129 + 11;

class TitleHarness : public ::testing::Test {
protected:
    void SetUp() override { linkGameAssets(); }

    Picture sheet(const char* file) const {
        return readPicture(std::string(std::getenv("TILEFALL_RUN_DIR")) + "/data/data0/imgs/" +
                           file);
    }

    // The menu item that stands out (drawn 20 px left, opaque), or -1.
    int standingOutItem(const Picture& shot) const {
        const Picture titleSheet = sheet("title.png");
        for (int item = 0; item < 4; ++item) {
            layout::SheetRect piece = layout::firstMenuItem;
            piece.y += layout::menuItemStep * item;
            if (showsPiece(shot, titleSheet, piece, 480, 310 + itemSpacing * item)) return item;
        }
        return -1;
    }

    TempFolder folder{TempFolder::Empty};
};

TEST_F(TitleHarness, NoKeyShortensTheIntro) {
    const std::string shots =
        "shot 16 a16.png\nshot 113 a113.png\nshot 140 a140.png\nshot 142 a142.png\n";
    ASSERT_EQ(runGameHarness({"--script", writeHarnessScript(shots)}).exitCode, 0);
    const std::string held = "0 s z up down left right v b\n" +
                             std::string("shot 16 b16.png\nshot 113 b113.png\n") +
                             "shot 140 b140.png\nshot 142 b142.png\n";
    const HarnessRun run = runGameHarness({"--script", writeHarnessScript(held, "held.txt")});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.summary.at("screen"), "title");
    const layout::SheetRect screen = {0, 0, 640, 480};
    for (const char* frame : {"16", "113", "140", "142"}) {
        SCOPED_TRACE(std::string("frame ") + frame);
        EXPECT_EQ(differingPixels(readPicture(std::string("a") + frame + ".png"),
                                  readPicture(std::string("b") + frame + ".png"), screen),
                  0);
    }
    // Logo and lines stand in frame 113; frame 140 shows the background alone;
    // the menu's first frame draws nothing visible yet, its second does.
    const Picture background = sheet("titlebk.png");
    const Picture titleSheet = sheet("title.png");
    const Picture standing = readPicture("a113.png");
    EXPECT_TRUE(showsPiece(standing, titleSheet, layout::titleLineA, 201, 90));
    EXPECT_TRUE(showsPiece(standing, titleSheet, layout::titleLineB, 201, 127));
    EXPECT_EQ(differingPixels(readPicture("a140.png"), background, screen), 0);
    EXPECT_GT(differingPixels(readPicture("a142.png"), background, screen), 0);
}

TEST_F(TitleHarness, TheMenuTakesKeysFromItsSeventiethFrameOneItemPerPress) {
    // Down held from the menu's first frame to its 70th moves the selection
    // once: earlier frames would have moved it twice, later ones not at all.
    std::string script = std::to_string(firstMenuFrame) + " down\n" +
                         std::to_string(firstMenuKeyFrame + 1) + "\n" + "shot " +
                         std::to_string(firstMenuKeyFrame + 19) + " first.png\n";
    struct Step {
        const char* key;
        int selected;  // the item standing out once the move has settled
    };
    // Each press moves one item; the selection stops at Quit and at Start.
    const Step steps[] = {{"down", 2}, {"down", 3}, {"down", 3}, {"up", 2},
                          {"up", 1},   {"up", 0},   {"up", 0}};
    const int firstStep = firstMenuKeyFrame + 20;
    for (size_t k = 0; k < std::size(steps); ++k) {
        const int frame = firstStep + 20 * int(k);
        script += std::to_string(frame) + " " + steps[k].key + "\n" + std::to_string(frame + 1) +
                  "\nshot " + std::to_string(frame + 19) + " step" + std::to_string(k) + ".png\n";
    }
    ASSERT_EQ(runGameHarness({"--script", writeHarnessScript(script)}).exitCode, 0);
    EXPECT_EQ(standingOutItem(readPicture("first.png")), 1);
    for (size_t k = 0; k < std::size(steps); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        EXPECT_EQ(standingOutItem(readPicture("step" + std::to_string(k) + ".png")),
                  steps[k].selected);
    }
}

TEST_F(TitleHarness, StartHandsOverToThePlayScreen) {
    const std::string script = std::to_string(firstMenuKeyFrame) + " s\n";
    HarnessRun run = runGameHarness(
        {"--script", writeHarnessScript(script), "--frames", std::to_string(firstMenuKeyFrame)});
    EXPECT_EQ(run.summary.at("screen"), "title");
    run = runGameHarness({"--script", writeHarnessScript(script), "--frames",
                          std::to_string(firstMenuKeyFrame + 1)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.summary.at("screen"), "game");
}

TEST_F(TitleHarness, QuitEndsTheProgramWithExitCodeZero) {
    std::string script;
    for (int press = 0; press < 3; ++press) {
        const int frame = firstMenuKeyFrame + 11 * press;
        script += std::to_string(frame) + " down\n" + std::to_string(frame + 1) + "\n";
    }
    const int quitFrame = firstMenuKeyFrame + 33;
    script += std::to_string(quitFrame) + " s\nshot 5000 never.png\n";
    const HarnessRun run = runGameHarness({"--script", writeHarnessScript(script)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.number("frames"), quitFrame + 1);
    EXPECT_EQ(run.summary.at("screen"), "title");
}

TEST_F(TitleHarness, HelpOpensAndClosesBackIntoTheMenu) {
    const int helpFrame = firstMenuKeyFrame + 22;
    const int closeFrame = helpFrame + 80;
    const std::string script =
        std::to_string(firstMenuKeyFrame) + " down\n" + std::to_string(firstMenuKeyFrame + 1) +
        "\n" + std::to_string(firstMenuKeyFrame + 11) + " down\n" +
        std::to_string(firstMenuKeyFrame + 12) + "\n" + std::to_string(helpFrame) + " s\n" +
        std::to_string(helpFrame + 1) + "\n" + "shot " + std::to_string(closeFrame - 1) +
        " shown.png\n" + std::to_string(closeFrame) + " z\n" + std::to_string(closeFrame + 1) +
        "\n" + "shot " + std::to_string(closeFrame + 18) + " closed.png\n" + "shot " +
        std::to_string(closeFrame + 18 + 69) + " menu.png\n";
    const HarnessRun run = runGameHarness({"--script", writeHarnessScript(script)});
    ASSERT_EQ(run.exitCode, 0);
    const Picture titleSheet = sheet("title.png");
    const Picture shown = readPicture("shown.png");
    EXPECT_TRUE(showsPiece(shown, titleSheet, layout::helpPairs[1].first, 320, 130));
    EXPECT_TRUE(showsPiece(shown, titleSheet, layout::helpPairs[4].second, 209, 388));
    EXPECT_EQ(differingPixels(readPicture("closed.png"), sheet("titlebk.png"), {0, 0, 640, 480}),
              0);
    EXPECT_EQ(standingOutItem(readPicture("menu.png")), 0);
}

TEST_F(TitleHarness, TheRankingListShowsThePreparedEntriesAndOffersOnlyExistingReplays) {
    std::filesystem::create_directories("data/replay");
    SaveData save;
    for (int i = 0; i < rankingEntryCount; ++i) {
        save.entries[i].score = 500000 - 20011 * i;
        save.entries[i].level = uint8_t(30 - i);
        save.entries[i].maxCombo = int16_t(7 * i);
    }
    save.entries[0].replayNumber = 42;
    save.entries[1].replayNumber = 43;  // no file
    ASSERT_TRUE(save.save());
    ReplayDataStream replay;
    replay.startRecording(99);
    replay.save(42);

    const int rankingFrame = firstMenuKeyFrame + 11;
    const int browse = rankingFrame + 1 + rankingOpeningFrames;
    const std::string script =
        std::to_string(firstMenuKeyFrame) + " down\n" + std::to_string(firstMenuKeyFrame + 1) +
        "\n" + std::to_string(rankingFrame) + " s\n" + std::to_string(rankingFrame + 1) + "\n" +
        "shot " + std::to_string(browse) + " list.png\n" + std::to_string(browse + 1) + " s\n" +
        std::to_string(browse + 2) + "\n" + "shot " + std::to_string(browse + 12) +
        " detail0.png\n" + std::to_string(browse + 20) + " z\n" + std::to_string(browse + 21) +
        "\n" + std::to_string(browse + 40) + " down\n" + std::to_string(browse + 41) + "\n" +
        std::to_string(browse + 60) + " s\n" + std::to_string(browse + 61) + "\n" + "shot " +
        std::to_string(browse + 71) + " detail1.png\n";
    const HarnessRun run = runGameHarness({"--script", writeHarnessScript(script)});
    ASSERT_EQ(run.exitCode, 0);

    const Picture titleSheet = sheet("title.png");
    const Picture list = readPicture("list.png");
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const int y = 65 + 35 * i;
        const RankingEntry& e = save.entries[i];
        EXPECT_EQ(readNumber(list, titleSheet, layout::listDigit, 92, y, 2), placesOf(i + 1, 2));
        EXPECT_EQ(readNumber(list, titleSheet, layout::listDigit, 212, y, 9), placesOf(e.score, 9));
        EXPECT_EQ(readNumber(list, titleSheet, layout::listDigit, 405, y, 2), placesOf(e.level, 2));
        EXPECT_EQ(readNumber(list, titleSheet, layout::listDigit, 473, y, 5),
                  placesOf(e.maxCombo, 5));
    }
    // The prompt shows under the detail of the entry whose replay file exists.
    EXPECT_TRUE(
        showsPiece(readPicture("detail0.png"), titleSheet, layout::replayPrompt, 240, 395, 40));
    EXPECT_FALSE(
        showsPiece(readPicture("detail1.png"), titleSheet, layout::replayPrompt, 240, 395, 40));
    // The detail of entry 1 stands: its score in the large digits.
    const Picture status = sheet("status.png");
    EXPECT_EQ(readNumber(readPicture("detail1.png"), status, layout::levelDigit, 206, 335, 9, 8),
              placesOf(save.entries[1].score, 9));
}

TEST_F(TitleHarness, AGamePlayedFromTheMenuRanksAndItsReplayPlaysItAgainFromTheList) {
    std::filesystem::create_directories("data/replay");
    // The automatic player starts from the menu, plays one game to its end,
    // goes back to the title and stops once the menu shows. It stops turning at
    // level 2, where the time bar runs: a whole game that scores and levels up, at
    // less than half the frames, so that both runs stay far inside the test's
    // time on a loaded machine under the sanitizers.
    const HarnessRun live = runGameHarness({"--autoplay", "1", "--idle-from-level", "2"});
    ASSERT_EQ(live.exitCode, 0) << live.errors;
    EXPECT_EQ(live.summary.at("screen"), "title");
    SaveData save;
    ASSERT_EQ(save.load(), LoadOk);
    const RankingEntry& entry = save.entries[0];
    EXPECT_EQ(entry.score, live.number("score"));
    EXPECT_EQ(entry.level, live.number("level"));
    EXPECT_EQ(entry.maxCombo, live.number("maxCombo"));
    EXPECT_EQ(entry.totalErased, live.number("erased"));
    ASSERT_NE(entry.replayNumber, -1);
    EXPECT_EQ(entry.level, 2);
    EXPECT_GT(entry.totalErased, 0);

    // A viewer opens entry 0 in the ranking list and starts its replay.
    const HarnessRun replay = runGameHarness({"--replay", "0"});
    ASSERT_EQ(replay.exitCode, 0) << replay.errors;
    EXPECT_EQ(replay.summary.at("screen"), "game");
    EXPECT_EQ(replay.summary.at("state"), "StateGameOver");
    EXPECT_EQ(replay.number("score"), entry.score);
    EXPECT_EQ(replay.number("level"), entry.level);
    EXPECT_EQ(replay.number("maxCombo"), entry.maxCombo);
    EXPECT_EQ(replay.number("erased"), entry.totalErased);

    // An entry without a replay is refused.
    const HarnessRun none = runGameHarness({"--replay", "1"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.errors.find("offers no replay"), std::string::npos);
}

}  // namespace
