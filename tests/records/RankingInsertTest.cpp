#include <gtest/gtest.h>

#include <filesystem>

#include "random/Random.h"
#include "records/ReplayDataStream.h"
#include "records/SaveData.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const std::array<int32_t, 6> colours = {11, 22, 33, 44, 55, 66};

// Scores 1900, 1800, ..., 0 with replay numbers 100 to 119, each with its file.
SaveData rankedTable() {
    SaveData data;
    for (int k = 0; k < rankingEntryCount; ++k) {
        data.entries[k].score = 100 * (19 - k);
        data.entries[k].replayNumber = 100 + k;
        data.entries[k].level = static_cast<uint8_t>(k + 1);
        writeBytes(replayFilePath(100 + k), {'T', 'R', 'D', 0, 0, 0, 0});
    }
    return data;
}

// The replay numbers that drawRandomInRange(0x7FFF) gives after this seeding.
std::vector<int32_t> replayNumberDraws(int32_t seed, int count) {
    seedRandom(seed);
    std::vector<int32_t> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(drawRandomInRange(0x7FFF));
    return numbers;
}

TEST(RankingInsertTest, PlacesTheGameAboveEqualScoresAndDropsTheLast) {
    struct Case {
        int32_t score;
        int place;  // -1: does not rank
    };
    const Case cases[] = {{5000, 0}, {1900, 0}, {1850, 1}, {1800, 1}, {1, 19}, {0, 19}, {-1, -1}};
    for (const Case& c : cases) {
        TempFolder folder(TempFolder::DataAndReplayFolders);
        const SaveData before = rankedTable();
        SaveData data = before;
        int32_t number = data.insertResult(c.score, 321, 4567, 12, colours);

        SaveData reloaded;
        ASSERT_EQ(reloaded.load(), LoadOk) << "the table is written in every case";
        for (int k = 0; k < rankingEntryCount; ++k) {
            EXPECT_EQ(reloaded.entries[k], data.entries[k]);
        }
        if (c.place < 0) {
            EXPECT_EQ(number, -1);
            for (int k = 0; k < rankingEntryCount; ++k)
                EXPECT_EQ(data.entries[k], before.entries[k]);
            for (int k = 0; k < rankingEntryCount; ++k)
                EXPECT_TRUE(fs::exists(replayFilePath(100 + k)));
            continue;
        }
        SCOPED_TRACE(c.score);
        for (int k = 0; k < c.place; ++k) EXPECT_EQ(data.entries[k], before.entries[k]);
        for (int k = c.place + 1; k < rankingEntryCount; ++k) {
            EXPECT_EQ(data.entries[k], before.entries[k - 1]);
        }
        const RankingEntry& entry = data.entries[c.place];
        EXPECT_EQ(entry.score, c.score);
        EXPECT_EQ(entry.maxCombo, 321);
        EXPECT_EQ(entry.totalErased, 4567);
        EXPECT_EQ(entry.level, 12);
        EXPECT_EQ(entry.erasedPerColour, colours);
        EXPECT_EQ(entry.replayNumber, number);
        EXPECT_GE(number, 0);
        EXPECT_LE(number, 0x7FFF);
        for (int k = 0; k < 19; ++k) EXPECT_NE(number, 100 + k);
        // Only the dropped entry's replay file is gone.
        for (int k = 0; k < rankingEntryCount; ++k) {
            EXPECT_EQ(fs::exists(replayFilePath(100 + k)), k != 19) << k;
        }
    }
}

TEST(RankingInsertTest, DefaultRankingTakesAnyGameFirstAndDeletesNothing) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    // -1 means no replay: its file name must never be deleted.
    writeBytes(replayFilePath(-1), {'T', 'R', 'D'});
    SaveData data;
    int32_t number = data.insertResult(0, 0, 0, 1, colours);
    EXPECT_GE(number, 0);
    EXPECT_EQ(data.entries[0].replayNumber, number);
    for (int k = 1; k < rankingEntryCount; ++k) EXPECT_EQ(data.entries[k], RankingEntry());
    EXPECT_TRUE(fs::exists(replayFilePath(-1)));
}

TEST(RankingInsertTest, DrawsAgainWhileTheNumberIsInUse) {
    const std::vector<int32_t> draws = replayNumberDraws(2024, 3);
    ASSERT_NE(draws[0], draws[1]);
    ASSERT_NE(draws[1], draws[2]);
    ASSERT_NE(draws[0], draws[2]);
    struct Case {
        const char* what;
        int32_t score;
        std::vector<std::pair<int, int32_t>> numbers;  // entry, replay number set beforehand
        int32_t expected;
    };
    const Case cases[] = {
        {"first draw free", 1850, {}, draws[0]},
        {"another entry holds it", 1850, {{5, draws[0]}}, draws[1]},
        {"two draws in use", 1850, {{5, draws[0]}, {0, draws[1]}}, draws[2]},
        {"the entry that moves down holds it", 1850, {{1, draws[0]}}, draws[1]},
        {"the dropped entry when the game takes its place", 0, {{19, draws[0]}}, draws[1]},
        // Taking a higher place, the dropped entry has left the table: its number is free.
        {"the dropped entry after a higher place", 1850, {{19, draws[0]}}, draws[0]},
    };
    for (const Case& c : cases) {
        TempFolder folder(TempFolder::DataAndReplayFolders);
        SaveData data = rankedTable();
        for (auto [entry, number] : c.numbers) data.entries[entry].replayNumber = number;
        seedRandom(2024);
        EXPECT_EQ(data.insertResult(c.score, 1, 2, 3, colours), c.expected) << c.what;
    }
}

TEST(RankingInsertTest, StoresTheValuesAsPassed) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData data;
    const std::array<int32_t, 6> large = {9999, 0, 1, 65535, 65536, 70000};
    data.insertResult(999999999, static_cast<int16_t>(40000), 123456789, static_cast<uint8_t>(355),
                      large);
    EXPECT_EQ(data.entries[0].maxCombo, -25536);
    EXPECT_EQ(data.entries[0].level, 99);
    EXPECT_EQ(data.entries[0].totalErased, 123456789);
    EXPECT_EQ(data.entries[0].erasedPerColour, large);
    // The file keeps the low 16 bits of each count.
    SaveData reloaded;
    EXPECT_EQ(reloaded.load(), LoadOk);
    EXPECT_EQ(reloaded.entries[0].maxCombo, -25536);
    EXPECT_EQ(reloaded.entries[0].erasedPerColour,
              (std::array<int32_t, 6>{9999, 0, 1, 65535, 0, 70000 - 65536}));
}

}  // namespace
