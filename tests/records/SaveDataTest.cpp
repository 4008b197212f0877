#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "random/Random.h"
#include "records/ReplayDataStream.h"
#include "records/SaveData.h"
#include "support/FileSizeLimit.h"
#include "support/OrdinaryUser.h"
#include "support/SaveFileDamage.h"
#include "support/TempFolder.h"

namespace {

constexpr int entryBase = 39;
constexpr int entrySize = 27;
// Offsets of the eleven stored values inside an entry, with their widths.
constexpr int valueOffsets[11] = {0, 4, 5, 7, 11, 15, 17, 19, 21, 23, 25};
constexpr int valueWidths[11] = {4, 1, 2, 4, 4, 2, 2, 2, 2, 2, 2};

std::vector<uint32_t> saveKeystream() {
    seedRandom(saveScrambleSeed);
    std::vector<uint32_t> keys(220);
    for (uint32_t& key : keys) key = static_cast<uint32_t>(drawRandomInRange(255));
    return keys;
}

uint32_t readLittleEndian(const std::vector<uint8_t>& bytes, int offset, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

// A table with every field distinct, so that a value landing in the wrong
// place shows.
SaveData sampleSaveData() {
    SaveData data;
    data.headerWord = 0x1234;
    data.buttonMaskS = 0x01010101;
    data.buttonMaskZ = 0x02020202;
    data.buttonMaskV = 0x03030303;
    data.buttonMaskW = 0x04040404;
    data.buttonMaskA = 0x05050505;
    data.buttonMaskX = 0x06060606;
    data.buttonMaskC = 0x07070707;
    data.buttonMaskB = 0x08080808;
    for (int k = 0; k < rankingEntryCount; ++k) {
        RankingEntry& entry = data.entries[k];
        entry.score = 999999999 - k * 1000003;
        entry.maxCombo = static_cast<int16_t>(9999 - k);
        entry.totalErased = 70000 + k * 311;
        entry.level = static_cast<uint8_t>(99 - k);
        entry.replayNumber = k % 4 == 3 ? -1 : 32767 - k * 97;
        for (int c = 0; c < rankingColourCount; ++c) entry.erasedPerColour[c] = 9999 - k * 10 - c;
    }
    return data;
}

void expectSameContent(const SaveData& actual, const SaveData& expected) {
    EXPECT_EQ(actual.headerWord, expected.headerWord);
    EXPECT_EQ(actual.buttonMaskS, expected.buttonMaskS);
    EXPECT_EQ(actual.buttonMaskZ, expected.buttonMaskZ);
    EXPECT_EQ(actual.buttonMaskV, expected.buttonMaskV);
    EXPECT_EQ(actual.buttonMaskW, expected.buttonMaskW);
    EXPECT_EQ(actual.buttonMaskA, expected.buttonMaskA);
    EXPECT_EQ(actual.buttonMaskX, expected.buttonMaskX);
    EXPECT_EQ(actual.buttonMaskC, expected.buttonMaskC);
    EXPECT_EQ(actual.buttonMaskB, expected.buttonMaskB);
    for (int k = 0; k < rankingEntryCount; ++k) {
        EXPECT_EQ(actual.entries[k], expected.entries[k]) << "entry " << k;
    }
}

// Whether the generator stands the given number of draws after a seeding with
// saveScrambleSeed (it draws to find out).
bool standsAfterScrambleDraws(int draws) {
    uint32_t next = drawRandomWord();
    seedRandom(saveScrambleSeed);
    for (int i = 0; i < draws; ++i) drawRandomWord();
    return next == drawRandomWord();
}

TEST(SaveDataTest, DefaultObjectWritesTheExactHeaderAndReadsBack) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData original;
    ASSERT_TRUE(original.save());
    std::vector<uint8_t> file = readBytes(saveFilePath);
    ASSERT_EQ(file.size(), 579u);
    const std::vector<uint8_t> header = {'T',  'S',  'S',  0x00, 0x00,  // magic, word
                                         0x10, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,   // W, S
                                         0x40, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00,   // Z, A
                                         0x00, 0x04, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00,   // X, C
                                         0x00, 0x10, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00};  // V, B
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 37), header);

    SaveData loaded = sampleSaveData();
    EXPECT_EQ(loaded.load(), LoadOk);
    expectSameContent(loaded, original);
}

// The eleven values of an entry as their stored widths hold them.
std::array<uint32_t, 11> storedWidthValues(const RankingEntry& e) {
    const int64_t values[11] = {e.score,
                                e.level,
                                e.maxCombo,
                                e.totalErased,
                                e.replayNumber,
                                e.erasedPerColour[0],
                                e.erasedPerColour[1],
                                e.erasedPerColour[2],
                                e.erasedPerColour[3],
                                e.erasedPerColour[4],
                                e.erasedPerColour[5]};
    std::array<uint32_t, 11> out{};
    for (int v = 0; v < 11; ++v) {
        const int width = valueWidths[v];
        const uint32_t mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
        out[v] = static_cast<uint32_t>(values[v]) & mask;
    }
    return out;
}

TEST(SaveDataTest, EntriesAreStoredScrambledWithTheKeystreamAndSummed) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData data = sampleSaveData();
    ASSERT_TRUE(data.save());
    std::vector<uint8_t> file = readBytes(saveFilePath);
    ASSERT_EQ(file.size(), 579u);
    std::vector<uint32_t> keys = saveKeystream();

    uint32_t sum = 0;
    for (int k = 0; k < rankingEntryCount; ++k) {
        const std::array<uint32_t, 11> values = storedWidthValues(data.entries[k]);
        for (int v = 0; v < 11; ++v) {
            uint32_t stored =
                readLittleEndian(file, entryBase + entrySize * k + valueOffsets[v], valueWidths[v]);
            ASSERT_EQ(stored, values[v] ^ keys[11 * k + v]) << "entry " << k << " value " << v;
            sum += stored;
        }
    }
    EXPECT_EQ(readLittleEndian(file, 37, 2), sum & 0xFFFF);
    // A default replay number is scrambled like any value, not left as 0xFFFFFFFF.
    EXPECT_EQ(readLittleEndian(file, entryBase + entrySize * 3 + 11, 4),
              0xFFFFFFFFu ^ keys[33 + 4]);
}

TEST(SaveDataTest, TwoSavesWriteIdenticalFiles) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData data = sampleSaveData();
    ASSERT_TRUE(data.save());
    std::vector<uint8_t> first = readBytes(saveFilePath);
    seedRandom(99);
    for (int i = 0; i < 1000; ++i) drawRandomWord();
    ASSERT_TRUE(data.save());
    EXPECT_EQ(readBytes(saveFilePath), first);
    // Only the save file is there: no temporary file is left behind.
    EXPECT_EQ(folder.listing(),
              (std::vector<std::string>{"data", "data/replay", "data/saves.tss"}));
}

TEST(SaveDataTest, OneChangedByteDecidesTheCheckByWhereItLies) {
    struct Case {
        const char* what;
        int offset;
        LoadResult expected;
    };
    const int entry3 = entryBase + entrySize * 3;
    const Case cases[] = {
        {"header word", 4, LoadOk},
        {"mask W low byte", 5, LoadOk},
        {"mask B high byte", 36, LoadOk},
        {"score low byte", entry3 + 0, LoadBadData},
        {"score byte 1", entry3 + 1, LoadBadData},
        {"score byte 2", entry3 + 2, LoadOk},
        {"score byte 3", entry3 + 3, LoadOk},
        {"level", entry3 + 4, LoadBadData},
        {"max combo high byte", entry3 + 6, LoadBadData},
        {"total erased byte 3", entry3 + 10, LoadOk},
        {"replay number byte 2", entry3 + 13, LoadOk},
        {"last count high byte", entryBase + entrySize * 19 + 26, LoadBadData},
        {"check value", 37, LoadBadData},
    };
    TempFolder folder(TempFolder::DataAndReplayFolders);
    const SaveData original = sampleSaveData();
    SaveData writer = original;
    ASSERT_TRUE(writer.save());
    const std::vector<uint8_t> good = readBytes(saveFilePath);

    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.offset] ^= 0x01;
        writeBytes(saveFilePath, bad);
        SaveData loaded;
        EXPECT_EQ(loaded.load(), c.expected) << c.what;
        // Either way the object holds what the file says, unscrambled.
        SaveData expected = original;
        if (c.offset == 4) expected.headerWord ^= 0x0100;
        if (c.offset == 5) expected.buttonMaskW ^= 0x01;
        if (c.offset == 36) expected.buttonMaskB ^= 0x01000000;
        if (c.offset >= entry3 && c.offset < entry3 + 4) {
            expected.entries[3].score ^= 1 << (8 * (c.offset - entry3));
        }
        if (c.offset == entry3 + 4) expected.entries[3].level ^= 0x01;
        if (c.offset == entry3 + 6) expected.entries[3].maxCombo ^= 0x0100;
        if (c.offset == entry3 + 10) expected.entries[3].totalErased ^= 0x01000000;
        if (c.offset == entry3 + 13) expected.entries[3].replayNumber ^= 0x010000;
        if (c.offset == entryBase + entrySize * 19 + 26) {
            expected.entries[19].erasedPerColour[5] ^= 0x0100;
        }
        expectSameContent(loaded, expected);
    }
}

TEST(SaveDataTest, WrongMagicOrTinyFileLeavesTheObjectUnchanged) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData writer;
    ASSERT_TRUE(writer.save());
    std::vector<uint8_t> good = readBytes(saveFilePath);
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[2] = 'X';
    for (const std::vector<uint8_t>& file :
         {wrongMagic, std::vector<uint8_t>{}, std::vector<uint8_t>{'T', 'S'}}) {
        writeBytes(saveFilePath, file);
        SaveData loaded = sampleSaveData();
        EXPECT_EQ(loaded.load(), LoadBadData) << file.size();
        expectSameContent(loaded, sampleSaveData());
        // Seeded, but nothing drawn.
        EXPECT_TRUE(standsAfterScrambleDraws(0));
    }
}

TEST(SaveDataTest, NoFileGivesLoadNoFileAndChangesNothing) {
    for (bool folderInItsPlace : {false, true}) {
        TempFolder folder(TempFolder::DataAndReplayFolders);
        if (folderInItsPlace) std::filesystem::create_directory(saveFilePath);
        SaveData loaded = sampleSaveData();
        EXPECT_EQ(loaded.load(), LoadNoFile) << folderInItsPlace;
        expectSameContent(loaded, sampleSaveData());
        EXPECT_TRUE(standsAfterScrambleDraws(0));
    }
}

// A cut file gives the games it holds whole and nothing else: an entry cut anywhere inside (its
// score, its replay number) is an empty entry, as is every entry after it, and what the object
// held before the load is gone from the ranking.
TEST(SaveDataTest, ACutFileGivesWhatItHoldsAndEmptyEntriesForTheRest) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    const SaveData inFile = sampleSaveData();
    SaveData writer = inFile;
    ASSERT_TRUE(writer.save());
    const std::vector<uint8_t> full = readBytes(saveFilePath);

    const int midScore = entryBase + 2;                    // inside entry 0's score
    const int midCombo = entryBase + entrySize * 2 + 6;    // inside entry 2's max combo
    const int midReplay = entryBase + entrySize * 2 + 13;  // inside entry 2's replay number
    for (int length : {3, 39, midScore, 300, midCombo, midReplay, 578}) {
        SCOPED_TRACE(length);
        writeBytes(saveFilePath, std::vector<uint8_t>(full.begin(), full.begin() + length));
        SaveData loaded = sampleSaveData();
        loaded.entries[19].replayNumber = 4444;
        EXPECT_EQ(loaded.load(), LoadBadData);
        EXPECT_TRUE(standsAfterScrambleDraws(220));
        for (int k = 0; k < rankingEntryCount; ++k) {
            const bool whole = entryBase + entrySize * (k + 1) <= length;
            EXPECT_EQ(loaded.entries[k], whole ? inFile.entries[k] : RankingEntry())
                << "entry " << k;
        }
    }
    {  // One byte of the header word: its low byte from the file, its high byte kept.
        writeBytes(saveFilePath, std::vector<uint8_t>(full.begin(), full.begin() + 4));
        SaveData loaded;
        loaded.headerWord = 0x5678;
        EXPECT_EQ(loaded.load(), LoadBadData);
        EXPECT_EQ(loaded.headerWord, 0x5634);
        EXPECT_EQ(loaded.buttonMaskW, 0x10);
    }
    {  // Bytes after the fixed size are ignored.
        std::vector<uint8_t> longer = full;
        longer.insert(longer.end(), {1, 2, 3});
        writeBytes(saveFilePath, longer);
        SaveData loaded;
        EXPECT_EQ(loaded.load(), LoadOk);
        expectSameContent(loaded, inFile);
    }
}

TEST(SaveDataTest, GeneratorStandsInTheSamePlaceAfterReadsAndWrites) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData data = sampleSaveData();

    ASSERT_TRUE(data.save());
    EXPECT_TRUE(standsAfterScrambleDraws(220));
    for (int read = 0; read < 2; ++read) {
        seedRandom(read + 1);
        drawRandomWord();
        ASSERT_EQ(data.load(), LoadOk);
        EXPECT_TRUE(standsAfterScrambleDraws(220)) << "read " << read;
    }
    // A damaged check still reads the whole file.
    std::vector<uint8_t> file = readBytes(saveFilePath);
    file[37] ^= 0xFF;
    writeBytes(saveFilePath, file);
    EXPECT_EQ(data.load(), LoadBadData);
    EXPECT_TRUE(standsAfterScrambleDraws(220));
}

// A file that is there but cannot be read may hold the player's whole ranking: the load tells
// it from a missing file, and neither the file nor any replay that it may list is written over.
TEST(SaveDataTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        void (*make)();  // in a data folder that the ordinary user owns
        bool unreadable;
    } cases[] = {
        {"missing", [] {}, false},
        {"mode 0200",
         [] {
             SaveData ranking = sampleSaveData();
             ASSERT_TRUE(ranking.save());
             handToOrdinaryUser(saveFilePath);
             fs::permissions(saveFilePath, fs::perms::owner_write);
         },
         true},
        {"a folder in its place",
         [] {
             fs::create_directory(saveFilePath);
             writeBytes("data/saves.tss/kept", {1, 2, 3});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder(TempFolder::DataAndReplayFolders);
        handToOrdinaryUser("data");
        handToOrdinaryUser("data/replay");
        c.make();
        const std::vector<std::string> before = folder.listing();
        std::vector<uint8_t> file;
        if (fs::is_regular_file(saveFilePath)) file = readBytesLendingRead(saveFilePath);

        int answer = runAsOrdinaryUser([&] {
            SaveData data;
            if (data.load() != LoadNoFile) return 1;
            if (data.fileUnreadable() != c.unreadable) return 2;
            if (!c.unreadable) return 0;
            if (data.save() || data.resetRanking()) return 3;
            ReplayDataStream replay;
            replay.startRecording(5);
            // Ranked in memory, without a replay: none is written while nothing would list it.
            if (data.insertResult(100, 1, 2, 3, {}, &replay) != -1) return 4;
            if (data.entries[0].score != 100 || data.entries[0].replayNumber != -1) return 6;
            return data.lastSaveWritten() ? 5 : 0;
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(folder.listing(), before);
        if (!file.empty()) {
            EXPECT_EQ(fs::status(saveFilePath).permissions(), fs::perms::owner_write);
            EXPECT_EQ(readBytesLendingRead(saveFilePath), file);
        }
    }
}

TEST(SaveDataTest, SaveIntoAMissingFolderFailsCleanly) {
    TempFolder folder(TempFolder::Empty);
    SaveData data = sampleSaveData();
    seedRandom(3);
    EXPECT_FALSE(data.save());
    EXPECT_TRUE(standsAfterScrambleDraws(0));
    EXPECT_TRUE(folder.listing().empty());
    expectSameContent(data, sampleSaveData());
}

TEST(SaveDataTest, SaveCutByTheFileSizeLimitKeepsTheOldFileAndTheProgram) {
    TempFolder folder(TempFolder::DataFolder);
    SaveData old;
    ASSERT_TRUE(old.save());
    const std::vector<uint8_t> oldFile = readBytes(saveFilePath);

    // The limit makes the write fail half-way for any user, root included; the program
    // must come through it with a failed save.
    int answer = runUnderFileSizeLimit(100, [] {
        SaveData changed = sampleSaveData();
        if (changed.save()) return 1;
        return standsAfterScrambleDraws(0) ? 0 : 2;
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(readBytes(saveFilePath), oldFile);
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"data", "data/saves.tss"}));
}

TEST(SaveDataTest, FileThatCannotBeWrittenStaysAsItWas) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        void (*make)();
        std::vector<std::string> listing;
    } cases[] = {
        {"a folder in its place",
         [] {
             fs::create_directory(saveFilePath);
             writeBytes("data/saves.tss/kept", {1, 2, 3});
         },
         {"data", "data/saves.tss", "data/saves.tss/kept"}},
        {"made read-only",
         [] {
             writeBytes(saveFilePath, {1, 2, 3});
             fs::permissions(saveFilePath, fs::perms::owner_read | fs::perms::group_read);
         },
         {"data", "data/saves.tss"}},
    };
    for (const Case& c : cases) {
        TempFolder folder(TempFolder::DataFolder);
        c.make();
        const fs::file_status before = fs::status(saveFilePath);
        SaveData data = sampleSaveData();
        EXPECT_FALSE(data.save()) << c.what;
        EXPECT_TRUE(standsAfterScrambleDraws(0)) << c.what;
        EXPECT_EQ(folder.listing(), c.listing) << c.what;
        EXPECT_EQ(fs::status(saveFilePath).permissions(), before.permissions()) << c.what;
        if (fs::is_regular_file(saveFilePath)) {
            EXPECT_EQ(readBytes(saveFilePath), (std::vector<uint8_t>{1, 2, 3})) << c.what;
        }
    }
}

// A replaced file keeps its permissions; a new one gets those of any new file under the umask,
// not the temporary file's own 0600.
TEST(SaveDataTest, ANewSaveKeepsThePermissionsOfTheOldFileOrFollowsTheUmask) {
    struct Case {
        const char* what;
        mode_t oldMode;  // 0: no file before
        mode_t umask;
        mode_t expected;
    } cases[] = {
        {"a replaced file of 0600", 0600, 022, 0600},
        {"a replaced file of 0640", 0640, 077, 0640},
        {"a new file under the umask 022", 0, 022, 0644},
        {"a new file under the umask 077", 0, 077, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder(TempFolder::DataFolder);
        if (c.oldMode != 0) {
            writeBytes(saveFilePath, {1, 2, 3});
            ::chmod(saveFilePath, c.oldMode);
        }
        const mode_t oldMask = ::umask(c.umask);
        EXPECT_TRUE(SaveData().save());
        ::umask(oldMask);
        struct stat info {};
        ASSERT_EQ(::stat(saveFilePath, &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected);
    }
}

// A file that did not load cleanly may still hold most of the player's ranking: before the first
// write over it, its bytes are kept whole under the next free name, never over an earlier copy.
TEST(SaveDataTest, ADamagedFileIsKeptBeforeTheFirstWriteOverIt) {
    namespace fs = std::filesystem;
    const std::string earlier = std::string(saveFilePath) + ".damaged-1";
    const std::string kept = std::string(saveFilePath) + ".damaged-2";
    const std::vector<uint8_t> earlierBytes = {'k', 'e', 'p', 't'};
    for (const SaveFileDamage& c : saveFileDamages) {
        SCOPED_TRACE(c.what);
        TempFolder folder(TempFolder::DataFolder);
        SaveData writer = sampleSaveData();
        ASSERT_TRUE(writer.save());
        std::vector<uint8_t> damaged = readBytes(saveFilePath);
        c.damage(damaged);
        writeBytes(saveFilePath, damaged);
        writeBytes(earlier, earlierBytes);

        SaveData data;
        ASSERT_EQ(data.load(), LoadBadData);
        ASSERT_TRUE(data.save());
        EXPECT_EQ(data.lastKeptCopy(), kept);
        EXPECT_EQ(readBytes(kept), damaged);
        EXPECT_EQ(readBytes(earlier), earlierBytes);
        EXPECT_EQ(SaveData().load(), LoadOk);
        // The file on disk is sound now: later writes keep nothing more.
        ASSERT_TRUE(data.save());
        EXPECT_TRUE(data.lastKeptCopy().empty());
        EXPECT_EQ(folder.listing(), (std::vector<std::string>{"data", "data/saves.tss",
                                                              earlier.substr(2), kept.substr(2)}));
    }
}

// A good load after a damaged one, or a file that went meanwhile, leaves nothing to keep.
TEST(SaveDataTest, OnlyTheFileThatFailedItsLastLoadIsKept) {
    TempFolder folder(TempFolder::DataFolder);
    SaveData writer = sampleSaveData();
    ASSERT_TRUE(writer.save());
    const std::vector<uint8_t> good = readBytes(saveFilePath);
    writeBytes(saveFilePath, {'T', 'S'});
    SaveData data;
    ASSERT_EQ(data.load(), LoadBadData);
    writeBytes(saveFilePath, good);
    ASSERT_EQ(data.load(), LoadOk);
    ASSERT_TRUE(data.save());
    EXPECT_TRUE(data.lastKeptCopy().empty());

    writeBytes(saveFilePath, {'T', 'S'});
    ASSERT_EQ(data.load(), LoadBadData);
    std::filesystem::remove(saveFilePath);
    ASSERT_TRUE(data.save());
    EXPECT_TRUE(data.lastKeptCopy().empty());
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"data", "data/saves.tss"}));
}

// Where no whole copy can be made, the damaged file is not written over at all.
TEST(SaveDataTest, ADamagedFileThatCannotBeKeptIsNotWrittenOver) {
    TempFolder folder(TempFolder::DataFolder);
    SaveData writer = sampleSaveData();
    ASSERT_TRUE(writer.save());
    std::vector<uint8_t> damaged = readBytes(saveFilePath);
    damaged[entryBase] ^= 0x01;
    // Longer than the limit, which a new save file is not: only the copy meets it, half-way.
    damaged.resize(2000, 0xA5);
    writeBytes(saveFilePath, damaged);

    int answer = runUnderFileSizeLimit(1000, [] {
        SaveData data;
        if (data.load() != LoadBadData) return 1;
        if (data.save() || data.lastSaveWritten()) return 2;
        if (!data.lastKeptCopy().empty()) return 3;
        return standsAfterScrambleDraws(0) ? 0 : 4;
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(readBytes(saveFilePath), damaged);
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{"data", "data/saves.tss"}));
}

// A damaged file is kept once, and only when it is about to be written over: a read-only one
// gets no copy however often the game ends, a copy made before a write that failed is not made
// again, and an earlier copy with the same bytes counts as kept.
TEST(SaveDataTest, ADamagedFileIsKeptOnceAndOnlyWhenItIsWrittenOver) {
    namespace fs = std::filesystem;
    const std::string copy = std::string(saveFilePath) + ".damaged-1";
    struct Case {
        const char* what;
        rlim_t fileSizeLimit;  // the damaged file has 300 bytes, a new save file 579
        bool readOnly;
        bool copiedBefore;
        bool written;
    };
    const Case cases[] = {
        {"read-only", RLIM_INFINITY, true, false, false},
        {"the disk full after the copy", 400, false, false, false},
        {"kept already", RLIM_INFINITY, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder(TempFolder::DataFolder);
        SaveData writer = sampleSaveData();
        ASSERT_TRUE(writer.save());
        std::vector<uint8_t> damaged = readBytes(saveFilePath);
        damaged.resize(300);
        writeBytes(saveFilePath, damaged);
        if (c.copiedBefore) writeBytes(copy, damaged);
        if (c.readOnly) fs::permissions(saveFilePath, fs::perms::owner_read);

        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            const bool damagedOnDisk = readBytes(saveFilePath) == damaged;
            const int answer = runUnderFileSizeLimit(c.fileSizeLimit, [&] {
                SaveData data;
                if (data.load() != (damagedOnDisk ? LoadBadData : LoadOk)) return 1;
                if (data.save() != c.written) return 2;
                const bool kept = damagedOnDisk && (c.written || !c.readOnly);
                return data.lastKeptCopy() == (kept ? copy : std::string()) ? 0 : 3;
            });
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(readBytes(saveFilePath) == damaged, !c.written);
            std::vector<std::string> expected = {"data", "data/saves.tss"};
            if (!c.readOnly) expected.push_back(copy.substr(2));
            EXPECT_EQ(folder.listing(), expected);
            if (fs::exists(copy)) {
                EXPECT_EQ(readBytes(copy), damaged);
            }
        }
    }
}

TEST(SaveDataTest, ResetRankingKeepsTheMasksAndSaves) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    SaveData data = sampleSaveData();
    EXPECT_TRUE(data.resetRanking());
    SaveData expected = sampleSaveData();
    for (RankingEntry& entry : expected.entries) entry = RankingEntry();
    expectSameContent(data, expected);
    SaveData loaded;
    EXPECT_EQ(loaded.load(), LoadOk);
    expectSameContent(loaded, expected);
}

// A start clears away only the temporary files of the game's own cut writes: a name of the save
// file, of a kept copy or of a replay, then the marker and six letters or digits. A player's files
// that only look like them stay.
TEST(SaveDataTest, TheLeftoversOfCutWritesGoAndTheirLookAlikesStay) {
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {"data/saves.tss.tilefall-tmp-a1B2c3", true},
        {"data/saves.tss.damaged-2.tilefall-tmp-x1y2z3", true},
        {"data/replay/00000.dat.tilefall-tmp-abcdef", true},
        {"data/replay/32767.dat.tilefall-tmp-Zz9Yy8", true},
        {"data/replay/00001.dat", false},
        {"data/replay/123456.dat.tilefall-tmp-abcdef", false},
        {"data/replay/0001.dat.tilefall-tmp-abcdef", false},
        {"data/replay/0000a.dat.tilefall-tmp-abcdef", false},
        {"data/replay/-0001.dat.tilefall-tmp-abcdef", false},
        {"data/replay/00001.dat.tilefall-tmp-ab-c.d", false},
        {"data/replay/00001.dat.tilefall-tmp-abcdefg", false},
        {"data/saves.tss.tilefall-tmp-ab c.d", false},
    };
    TempFolder folder(TempFolder::DataAndReplayFolders);
    ASSERT_TRUE(SaveData().save());
    for (const Case& c : cases) writeBytes(c.name, {1});
    removeLeftoverTemporaryFiles();
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists(saveFilePath));
}

}  // namespace
