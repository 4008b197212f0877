#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "random/Random.h"
#include "records/ReplayDataStream.h"
#include "records/SaveData.h"
#include "support/FileSizeLimit.h"
#include "support/OrdinaryUser.h"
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

// A finished game's inputs: its replay file is 57 bytes.
constexpr int32_t gameSeed = 4242;
void recordTenInputs(ReplayDataStream& replay) {
    replay.startRecording(gameSeed);
    for (int i = 0; i < 10; ++i) replay.recordInput(30 * i, InputLeft);
}

// Whether the replay file of that number holds the game of recordTenInputs.
bool holdsTheTenInputs(int32_t number) {
    ReplayDataStream check;
    return check.load(number) == LoadOk && check.seed == gameSeed && check.records().size() == 10;
}

// The replay files in the replay folder, by number.
std::set<int32_t> replayFilesOnDisk() {
    std::set<int32_t> numbers;
    for (const auto& entry : fs::directory_iterator(replayFolderPath)) {
        const std::string name = entry.path().filename().string();
        if (isReplayFileName(name)) numbers.insert(std::stoi(name));
    }
    return numbers;
}

// The replay numbers that the ranking lists.
std::set<int32_t> listedReplays(const SaveData& data) {
    std::set<int32_t> numbers;
    for (const RankingEntry& entry : data.entries)
        if (entry.replayNumber >= 0) numbers.insert(entry.replayNumber);
    return numbers;
}

// Temporary files of writes that did not finish.
std::vector<std::string> unfinishedWrites(const TempFolder& folder) {
    std::vector<std::string> names = folder.listing();
    std::erase_if(names, [](const std::string& name) {
        return name.find("saves.tss.") == std::string::npos &&
               name.find(".dat.") == std::string::npos;
    });
    return names;
}

// The replay numbers that the draws give after this seeding.
std::vector<int32_t> replayNumberDraws(int32_t seed, int count) {
    seedRandom(seed);
    std::vector<int32_t> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(drawRandomInRange(replayNumberCount - 1));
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
        EXPECT_LT(number, replayNumberCount);
        for (int k = 0; k < 19; ++k) EXPECT_NE(number, 100 + k);
        // Only the dropped entry's replay file is gone.
        for (int k = 0; k < rankingEntryCount; ++k) {
            EXPECT_EQ(fs::exists(replayFilePath(100 + k)), k != 19) << k;
        }
    }
}

// The dropped entry's replay goes whatever its number, the lowest and the highest included,
// and whatever place the game takes.
TEST(RankingInsertTest, TheDroppedEntrysReplayGoesWhateverItsNumber) {
    struct Case {
        int32_t dropped;
        int32_t score;
    };
    const Case cases[] = {{0, 1850}, {0, 0}, {replayNumberCount - 1, 1850}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dropped << " dropped, score " << c.score);
        TempFolder folder(TempFolder::DataAndReplayFolders);
        SaveData data = rankedTable();
        fs::remove(replayFilePath(data.entries[19].replayNumber));
        data.entries[19].replayNumber = c.dropped;
        writeBytes(replayFilePath(c.dropped), {'T', 'R', 'D', 0, 0, 0, 0});
        ReplayDataStream replay;
        recordTenInputs(replay);
        seedRandom(2024);
        ASSERT_GE(data.insertResult(c.score, 1, 2, 3, colours, &replay), 0);
        EXPECT_FALSE(fs::exists(replayFilePath(c.dropped)));
        EXPECT_EQ(replayFilesOnDisk(), listedReplays(data));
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

// A name on disk that the table does not list (the replay of a ranking that did not load, a
// player's file or folder) is never written over: the draw passes over its number.
TEST(RankingInsertTest, TheDrawPassesOverANumberTakenOnDisk) {
    const std::vector<int32_t> draws = replayNumberDraws(2024, 2);
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"a replay file",
         [](const std::string& path) {
             writeBytes(path, {'T', 'R', 'D', 9});
         }},
        {"a folder", [](const std::string& path) { fs::create_directory(path); }},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link that leads nowhere",
         [](const std::string& path) { fs::create_symlink("nowhere", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder(TempFolder::DataAndReplayFolders);
        SaveData data = rankedTable();
        const std::string taken = replayFilePath(draws[0]);
        c.make(taken);
        const fs::file_type type = fs::symlink_status(taken).type();
        ReplayDataStream replay;
        recordTenInputs(replay);
        seedRandom(2024);
        EXPECT_EQ(data.insertResult(1850, 1, 2, 3, colours, &replay), draws[1]);
        EXPECT_TRUE(holdsTheTenInputs(draws[1]));
        EXPECT_EQ(fs::symlink_status(taken).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(readBytes(taken), (std::vector<uint8_t>{'T', 'R', 'D', 9}));
        }
    }
}

// A replay that cannot be written is not listed: the game ranks without one, and the file on
// disk lists only replays that are there. A missing replay folder is made.
TEST(RankingInsertTest, AReplayThatCannotBeWrittenLeavesTheEntryWithoutOne) {
    struct Case {
        const char* what;
        void (*prepare)();  // after the ranking and its replays are on disk
        rlim_t fileSizeLimit;
        bool written;
    };
    const Case cases[] = {
        {"written", [] {}, RLIM_INFINITY, true},
        {"the replay folder missing", [] { fs::remove_all(replayFolderPath); }, RLIM_INFINITY,
         true},
        {"the replay folder read-only",
         [] { fs::permissions(replayFolderPath, fs::perms::owner_read | fs::perms::owner_exec); },
         RLIM_INFINITY, false},
        {"a plain file in place of the replay folder",
         [] {
             fs::remove_all(replayFolderPath);
             writeBytes(replayFolderPath, {1, 2, 3});
         },
         RLIM_INFINITY, false},
        // The replay is longer than the save file, so only the replay meets the limit.
        {"the file-size limit", [] {}, 800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder(TempFolder::DataAndReplayFolders);
        SaveData before = rankedTable();
        ASSERT_TRUE(before.save());
        handToOrdinaryUser("data");
        handToOrdinaryUser(replayFolderPath);
        handToOrdinaryUser(saveFilePath);
        c.prepare();
        const std::set<int32_t> filesBefore =
            fs::is_directory(replayFolderPath) ? replayFilesOnDisk() : std::set<int32_t>{};

        int answer = runAsOrdinaryUser([&] {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = c.fileSizeLimit;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 20;
            SaveData data;
            if (data.load() != LoadOk) return 10;
            ReplayDataStream replay;
            replay.startRecording(gameSeed);
            for (int i = 0; i < 200; ++i) replay.recordInput(i, InputRotateCw);  // 1007 bytes
            const int32_t number = data.insertResult(1850, 1, 2, 3, colours, &replay);
            if (!data.lastSaveWritten()) return 11;
            if (data.entries[1].score != 1850 || data.entries[1].replayNumber != number) return 12;
            if (c.written) return number >= 0 && data.lastUnwrittenReplay() == -1 ? 0 : 13;
            return number == -1 && data.lastUnwrittenReplay() >= 0 ? 0 : 14;
        });
        EXPECT_EQ(answer, 0);

        SaveData onDisk;
        ASSERT_EQ(onDisk.load(), LoadOk);
        EXPECT_EQ(onDisk.entries[1].score, 1850);
        EXPECT_EQ(onDisk.entries[1].replayNumber >= 0, c.written);
        if (c.written) {
            ReplayDataStream check;
            EXPECT_EQ(check.load(onDisk.entries[1].replayNumber), LoadOk);
            EXPECT_EQ(check.records().size(), 200u);
        } else if (fs::is_directory(replayFolderPath)) {
            // No new file, and none left half-written; the dropped entry's goes where it can.
            std::set<int32_t> files = replayFilesOnDisk();
            files.erase(119);
            std::set<int32_t> expected = filesBefore;
            expected.erase(119);
            EXPECT_EQ(files, expected);
            EXPECT_TRUE(unfinishedWrites(folder).empty());
        } else {
            EXPECT_EQ(readBytes(replayFolderPath), (std::vector<uint8_t>{1, 2, 3}));
        }
        fs::permissions(replayFolderPath, fs::perms::owner_all, fs::perm_options::add);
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

// The program may stop at any step of a game's end: killed inside the replay's write or inside
// the save file's, or the save file refused. Whatever the step, the ranking on disk still has
// every replay that it lists, and the next start removes the temporary files of a cut write.
TEST(RankingInsertTest, AStopAtAnyStepLeavesEveryListedReplayOnDisk) {
    enum Stop { KilledThere, WriteFails, Completes };
    struct Case {
        const char* what;
        rlim_t fileSizeLimit;  // the replay has 57 bytes, the save file 579
        Stop stop;
        bool saveFileReadOnly;
        bool newRanking;      // the file on disk lists the new game afterwards
        bool leavesTempFile;  // a cut write leaves its temporary file
    };
    const Case cases[] = {
        {"killed writing the replay", 20, KilledThere, false, false, true},
        {"killed writing the save file", 100, KilledThere, false, false, true},
        {"the disk full at the save file", 100, WriteFails, false, false, false},
        {"the save file read-only", 1 << 20, WriteFails, true, false, false},
        {"every step done", 1 << 20, Completes, false, true, false},
    };
    constexpr int killedCode = 77;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder(TempFolder::DataAndReplayFolders);
        SaveData before = rankedTable();
        ASSERT_TRUE(before.save());
        if (c.saveFileReadOnly) fs::permissions(saveFilePath, fs::perms::owner_read);

        int answer = runUnderFileSizeLimit(c.fileSizeLimit, [&] {
            // A write past the limit stops the program dead there, as a kill would; or it
            // fails as on a full disk.
            if (c.stop == KilledThere) {
                ::signal(SIGXFSZ, [](int) { ::_exit(killedCode); });
            } else {
                ::signal(SIGXFSZ, SIG_IGN);
            }
            SaveData data;
            if (data.load() != LoadOk) return 10;
            ReplayDataStream replay;
            recordTenInputs(replay);
            // A replay that no ranking on disk lists goes again, and the game ranks without it.
            const int32_t number = data.insertResult(1850, 1, 2, 3, colours, &replay);
            if (data.lastSaveWritten()) return number == -1 ? 11 : 0;
            return number == -1 && data.entries[1].replayNumber == -1 ? 1 : 12;
        });
        EXPECT_EQ(answer, c.stop == KilledThere ? killedCode : c.stop == WriteFails ? 1 : 0);

        SaveData onDisk;
        ASSERT_EQ(onDisk.load(), LoadOk);
        EXPECT_EQ(onDisk.entries[1].score == 1850, c.newRanking);
        EXPECT_EQ(unfinishedWrites(folder).empty(), !c.leavesTempFile);
        removeLeftoverTemporaryFiles();
        EXPECT_TRUE(unfinishedWrites(folder).empty());

        const std::set<int32_t> listed = listedReplays(onDisk);
        const std::set<int32_t> files = replayFilesOnDisk();
        EXPECT_TRUE(std::includes(files.begin(), files.end(), listed.begin(), listed.end()));
        if (c.newRanking || c.stop == WriteFails) {
            EXPECT_EQ(files, listed);
        }
        if (c.newRanking) {
            EXPECT_TRUE(holdsTheTenInputs(onDisk.entries[1].replayNumber));
        }
    }
}

// The dropped entry's replay stays on disk until the ranking without it is in place, so a new
// game never takes its number: were the ranking's write then to fail, the file on disk would list
// a replay that holds another game.
TEST(RankingInsertTest, TheDrawPassesOverTheDroppedEntrysReplay) {
    const std::vector<int32_t> draws = replayNumberDraws(2024, 2);
    const std::vector<uint8_t> droppedBytes = {'T', 'R', 'D', 1, 2, 3, 4};
    for (bool saveWritten : {true, false}) {
        SCOPED_TRACE(saveWritten ? "the ranking written" : "the ranking refused");
        TempFolder folder(TempFolder::DataAndReplayFolders);
        SaveData data = rankedTable();
        data.entries[19].replayNumber = draws[0];
        writeBytes(replayFilePath(draws[0]), droppedBytes);
        ASSERT_TRUE(data.save());
        if (!saveWritten) fs::permissions(saveFilePath, fs::perms::owner_read);

        ReplayDataStream replay;
        recordTenInputs(replay);
        seedRandom(2024);
        const int32_t number = data.insertResult(1850, 1, 2, 3, colours, &replay);
        EXPECT_EQ(data.lastSaveWritten(), saveWritten);
        if (saveWritten) {
            EXPECT_EQ(number, draws[1]);
            EXPECT_TRUE(holdsTheTenInputs(draws[1]));
            EXPECT_FALSE(fs::exists(replayFilePath(draws[0])));
        } else {
            EXPECT_EQ(number, -1);
            EXPECT_EQ(readBytes(replayFilePath(draws[0])), droppedBytes);
            EXPECT_FALSE(fs::exists(replayFilePath(draws[1])));
        }
    }
}

// The key tool may write new masks while the game runs: the game's next ranking write keeps the
// masks that the file on disk holds, where its header can be read, and reads its own input from
// the masks it read at the start.
TEST(RankingInsertTest, TheMasksOnDiskAreWrittenBack) {
    struct Case {
        const char* what;
        void (*change)();  // after the game read the file
        bool toolMasks;    // the file keeps the tool's masks
    };
    const Case cases[] = {
        {"the key tool saved",
         [] {
             SaveData tool;
             ASSERT_EQ(tool.load(), LoadOk);
             tool.headerWord = 0x0707;
             tool.buttonMaskS = 0x100;
             tool.buttonMaskZ = 0x200;
             tool.buttonMaskV = 0x300;
             tool.buttonMaskW = 0x400;
             tool.buttonMaskA = 0x500;
             tool.buttonMaskX = 0x600;
             tool.buttonMaskC = 0x700;
             tool.buttonMaskB = 0x800;
             ASSERT_TRUE(tool.save());
         },
         true},
        {"the file gone", [] { fs::remove(saveFilePath); }, false},
        {"the file cut inside its header",
         [] {
             std::vector<uint8_t> bytes = readBytes(saveFilePath);
             bytes.resize(38);
             writeBytes(saveFilePath, bytes);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder(TempFolder::DataAndReplayFolders);
        ASSERT_TRUE(rankedTable().save());
        SaveData game;
        ASSERT_EQ(game.load(), LoadOk);
        c.change();

        ReplayDataStream replay;
        recordTenInputs(replay);
        const int32_t number = game.insertResult(1850, 1, 2, 3, colours, &replay);
        ASSERT_GE(number, 0);
        EXPECT_EQ(game.buttonMaskS, 0x20);
        EXPECT_EQ(game.headerWord, 0);
        SaveData onDisk;
        ASSERT_EQ(onDisk.load(), LoadOk);
        EXPECT_EQ(onDisk.entries[1].score, 1850);
        EXPECT_EQ(onDisk.entries[1].replayNumber, number);
        const std::array<int32_t, 9> written = {
            onDisk.headerWord,  onDisk.buttonMaskS, onDisk.buttonMaskZ,
            onDisk.buttonMaskV, onDisk.buttonMaskW, onDisk.buttonMaskA,
            onDisk.buttonMaskX, onDisk.buttonMaskC, onDisk.buttonMaskB};
        const std::array<int32_t, 9> tool = {0x0707, 0x100, 0x200, 0x300, 0x400,
                                             0x500,  0x600, 0x700, 0x800};
        const std::array<int32_t, 9> atStart = {0,    0x20,  0x40,  0x1000, 0x10,
                                                0x80, 0x400, 0x800, 0x8000};
        EXPECT_EQ(written, c.toolMasks ? tool : atStart);
    }
}

// While saves fail, the file on disk still lists the entries that have left the table in
// memory: their replays stay, no new game takes their numbers, and they go once a save succeeds.
TEST(RankingInsertTest, AReplayKeptByAFailedSaveIsNeitherTakenNorLeftBehind) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData data = rankedTable();
    ASSERT_TRUE(data.save());
    const std::vector<uint8_t> keptReplay = readBytes(replayFilePath(119));
    fs::permissions(saveFilePath, fs::perms::owner_read);

    ReplayDataStream replay;
    recordTenInputs(replay);
    const std::set<int32_t> filesBefore = replayFilesOnDisk();
    EXPECT_EQ(data.insertResult(1850, 1, 2, 3, colours, &replay), -1);
    EXPECT_FALSE(data.lastSaveWritten());
    EXPECT_EQ(readBytes(replayFilePath(119)), keptReplay);
    // The replay that nothing on disk lists went again.
    EXPECT_EQ(replayFilesOnDisk(), filesBefore);

    // The next game's first draw is the number that the file on disk still lists.
    int32_t seed = 0;
    while (replayNumberDraws(seed, 1)[0] != 119) ASSERT_LT(++seed, 1 << 24);
    seedRandom(seed);
    EXPECT_NE(data.insertResult(1850, 1, 2, 3, colours, &replay), 119);
    EXPECT_EQ(readBytes(replayFilePath(119)), keptReplay);
    EXPECT_EQ(replayFilesOnDisk(), filesBefore);

    fs::permissions(saveFilePath, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(data.insertResult(-1, 1, 2, 3, colours, &replay), -1);
    EXPECT_TRUE(data.lastSaveWritten());
    EXPECT_EQ(replayFilesOnDisk(), listedReplays(data));
}

// The seed after which the draws first give `number`.
int32_t seedDrawingFirst(int32_t number) {
    int32_t seed = 0;
    while (replayNumberDraws(seed, 1)[0] != number) ++seed;
    return seed;
}

// A damaged file's numbers may name replays that a kept copy still lists: a number that only the
// damaged file listed, with no file on disk, is never given to a new game, 0 included.
TEST(RankingInsertTest, ANumberThatADamagedFileListedIsNeverDrawn) {
    for (int32_t listed : {0, 777}) {
        SCOPED_TRACE(listed);
        TempFolder folder(TempFolder::DataAndReplayFolders);
        SaveData ranking = rankedTable();
        ranking.entries[19].replayNumber = listed;
        ASSERT_TRUE(ranking.save());
        std::vector<uint8_t> bytes = readBytes(saveFilePath);
        bytes[37] ^= 1;  // the check value
        writeBytes(saveFilePath, bytes);

        SaveData game;
        ASSERT_EQ(game.load(), LoadBadData);
        // The first game drops the entry that lists it, and the ranking is written over the
        // damaged file (a copy of it kept): only that copy lists the number now.
        ASSERT_GE(game.insertResult(1850, 1, 2, 3, colours), 0);
        ASSERT_TRUE(game.lastSaveWritten());
        ASSERT_FALSE(game.lastKeptCopy().empty());
        ASSERT_FALSE(fs::exists(replayFilePath(listed)));

        seedRandom(seedDrawingFirst(listed));
        EXPECT_NE(game.insertResult(1850, 1, 2, 3, colours), listed);
    }
}

// Takes every replay number on disk beside those of rankedTable, but `spared`: an empty file
// for each.
void takeEveryOtherReplayNumber(int32_t spared = -1) {
    for (int32_t number = 0; number < replayNumberCount; ++number) {
        if ((number < 100 || number >= 120) && number != spared)
            writeBytes(replayFilePath(number), {});
    }
}

// With every number taken on disk, the draw ends: the game ranks without a replay, says so, and
// writes over nothing.
TEST(RankingInsertTest, EveryNumberTakenRanksTheGameWithoutAReplay) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData data = rankedTable();
    takeEveryOtherReplayNumber();
    const std::vector<uint8_t> before = readBytes(replayFilePath(5000));
    ReplayDataStream replay;
    recordTenInputs(replay);
    seedRandom(2024);
    EXPECT_EQ(data.insertResult(1850, 1, 2, 3, colours, &replay), -1);
    EXPECT_TRUE(data.lastReplayNumbersExhausted());
    EXPECT_EQ(data.lastUnwrittenReplay(), -1);
    EXPECT_TRUE(data.lastSaveWritten());
    EXPECT_EQ(data.entries[1].score, 1850);
    EXPECT_EQ(data.entries[1].replayNumber, -1);
    EXPECT_EQ(readBytes(replayFilePath(5000)), before);
    // The dropped entry's replay goes once the ranking no longer lists it; the rest stay.
    EXPECT_EQ(replayFilesOnDisk().size(), static_cast<size_t>(replayNumberCount) - 1);

    // A number freed again is drawn again.
    fs::remove(replayFilePath(5000));
    EXPECT_EQ(data.insertResult(1850, 1, 2, 3, colours, &replay), 5000);
    EXPECT_FALSE(data.lastReplayNumbersExhausted());
    EXPECT_TRUE(holdsTheTenInputs(5000));
}

// The draws may miss the one free number as many times in a row as there are numbers: it is
// still found, the last number too.
TEST(RankingInsertTest, TheOneFreeNumberIsFoundWhenTheDrawsMissIt) {
    constexpr int32_t last = replayNumberCount - 1;
    TempFolder folder(TempFolder::DataAndReplayFolders);
    // The dropped entry's replay stays on disk while the number is drawn: only `last` is free.
    SaveData data = rankedTable();
    takeEveryOtherReplayNumber(last);
    int32_t seed = 0;
    while (std::ranges::count(replayNumberDraws(seed, replayNumberCount), last) != 0) ++seed;
    ReplayDataStream replay;
    recordTenInputs(replay);
    seedRandom(seed);
    EXPECT_EQ(data.insertResult(1850, 1, 2, 3, colours, &replay), last);
    EXPECT_FALSE(data.lastReplayNumbersExhausted());
    EXPECT_TRUE(holdsTheTenInputs(last));
}

}  // namespace
