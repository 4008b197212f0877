// A replay played to its end from the ranking list, through its game over, its
// result panel and the choice back to the list, writes nothing: the save file
// and the replay folder keep every byte, and no file is added or removed.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TitleFixture.h"
#include "support/FileBytes.h"
#include "support/GameHarnessRun.h"
#include "title/RankingListInfo.h"

namespace {

// From the menu's S on Ranking to the list's first browsing frame, and one slide of the detail.
constexpr int listOpeningFrames = 21 + 16 + 129 + 11;
constexpr int detailFrames = 11;

// Every file under data/ but the linked assets and the game folder's lock, by path, with its bytes.
// A folder stands as its name with a slash.
std::map<std::string, std::vector<uint8_t>> playerFiles() {
    namespace fs = std::filesystem;
    std::map<std::string, std::vector<uint8_t>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator("data")) {
        // The assets are not the player's.
        if (entry.path() == "data/data0") continue;
        if (entry.is_regular_file()) {
            files[entry.path().string()] = readBytes(entry.path().string());
        } else {
            files[entry.path().string() + "/"] = {};
        }
    }
    return files;
}

class ReplayEnd : public TitleFixture {
protected:
    GameScreen& game() { return *mainState->gameScreen; }
};

TEST_F(ReplayEnd, AReplayPlayedToItsEndLeavesTheSaveAndTheReplaysAsTheyWere) {
    // A ranked game with its replay, played from the menu by the harness's automatic player,
    // which stops turning at level 2 so that the time bar ends the game soon.
    const HarnessRun live = runGameHarness({"--autoplay", "1", "--idle-from-level", "2"});
    ASSERT_EQ(live.exitCode, 0) << live.errors;
    const std::map<std::string, std::vector<uint8_t>> before = playerFiles();
    ASSERT_TRUE(before.count("data/saves.tss"));
    ASSERT_EQ(before.size(), 3u) << "the save file, the replay folder and one replay";

    // The list, the detail of entry 0, and its replay.
    runToMenuKeys();
    tap(KeyDown, selectorMoveFrames);
    tap(KeyS, listOpeningFrames);
    ASSERT_EQ(title->rankingListInfo.state, ListBrowse);
    tap(KeyS, detailFrames);
    ASSERT_EQ(title->rankingListInfo.state, ListDetail);
    tap(KeyS);
    ASSERT_FALSE(titleCurrent());
    ASSERT_EQ(game().replayIndex, 0);

    // The replay's game to its GAME OVER, S held until it is confirmed.
    ASSERT_TRUE(runUntil([&] { return game().state == StateGameOver; }, 60 * 60 * 60));
    EXPECT_EQ(game().scoreInfo->score, live.number("score"));
    press(KeyS);
    ASSERT_TRUE(runUntil([&] { return game().state == StateResult; }, 200));
    release(KeyS);
    // The result panel shows, is lifted, and its second choice goes back to the list.
    ResultInfo& result = game().resultInfo;
    ASSERT_TRUE(
        runUntil([&] { return result.phase == ResultShown && result.liftStep == 10; }, 600));
    tap(KeyS);
    ASSERT_TRUE(runUntil([&] { return result.lift > 0 && result.liftStep == 10; }, 60));
    tap(KeyDown);
    ASSERT_TRUE(runUntil([&] { return game().selectorInfo.direction == SlideNone; }, 60));
    ASSERT_GT(game().selectorInfo.offset, 0);
    tap(KeyS);
    ASSERT_TRUE(titleCurrent());
    EXPECT_EQ(title->state, TitleRanking);
    ASSERT_TRUE(runUntil([&] { return title->rankingListInfo.state == ListBrowse; }, 600));
    passes(60);

    EXPECT_EQ(playerFiles(), before);
}

}  // namespace
