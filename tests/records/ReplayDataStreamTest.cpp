/*
 * Tests how replay numbers map to file paths, and how ReplayDataStream records, saves, loads and
 * plays back inputs. The expected file layout is built by replayFile: the magic "TRD", a
 * little-endian seed, then five bytes per record. Loaded records are checked against it with
 * sameRecords. Each test works inside a TempFolder, so the data and replay folders it makes or
 * breaks are its own. Loading covers cut, bad or missing files, rewinding a number already loaded,
 * and reading the file again after another load or a recording.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "records/ReplayDataStream.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Builds the bytes a save should write: 'T','R','D', the seed as four bytes low first, then each
// record's frame as four bytes and its input as one. For example, seed 42 with no records gives
// {'T','R','D',42,0,0,0}, seven bytes, and each record adds five.
std::vector<uint8_t> replayFile(int32_t seed, const std::vector<ReplayInfo>& records) {
    std::vector<uint8_t> bytes = {'T', 'R', 'D'};
    auto put = [&](int32_t value) {
        // Casting to uint32_t before shifting gives negative values their two's-complement bytes,
        // so -1 becomes four 0xFF bytes.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    };
    put(seed);
    for (const ReplayInfo& record : records) {
        put(record.frame);
        bytes.push_back(record.input);
    }
    return bytes;
}

// Lists of different lengths differ at once; otherwise frame and input are compared pair by pair,
// in order.
bool sameRecords(const std::vector<ReplayInfo>& a, const std::vector<ReplayInfo>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].frame != b[i].frame || a[i].input != b[i].input) return false;
    }
    return true;
}

// Frame 3 appears twice to show that several inputs may share a frame. Frame 70000 needs more than
// two bytes, so a frame cut to 16 bits would show.
const std::vector<ReplayInfo> fewRecords = {
    {0, InputUp}, {3, InputRotateCw}, {3, InputLeft}, {70000, InputRotateCcw}};

TEST(ReplayFilePathTest, FormatsEveryNumberInsideTheReplayFolder) {
    struct Case {
        int32_t number;
        const char* path;
    };
    // Numbers are padded to five digits, and wider ones are written in full. A minus sign counts
    // within the width, so -1 gives -0001.
    const Case cases[] = {
        {7, "./data/replay/00007.dat"},
        {0, "./data/replay/00000.dat"},
        {32767, "./data/replay/32767.dat"},
        {-1, "./data/replay/-0001.dat"},
        {123456, "./data/replay/123456.dat"},
        {INT_MAX, "./data/replay/2147483647.dat"},
        {INT_MIN, "./data/replay/-2147483648.dat"},
    };
    for (const Case& c : cases) EXPECT_EQ(replayFilePath(c.number), c.path);
}

// The start's clean-up knows a replay by its name: every replay number's name is one, and that of
// a number which five digits cannot hold is none.
TEST(ReplayFilePathTest, EveryReplayNumbersNameIsKnownForOne) {
    for (int32_t number = 0; number < replayNumberCount; ++number)
        ASSERT_TRUE(isReplayFileName(replayFileName(number))) << number;
    for (int32_t number : {-1, -9999, 100000, INT_MAX, INT_MIN})
        EXPECT_FALSE(isReplayFileName(replayFileName(number))) << number;
}

TEST(ReplayDataStreamTest, SavedRecordsLoadBackExactly) {
    // Counts around the reader's chunk of 4096 records.
    for (size_t count : {size_t{0}, size_t{1}, size_t{4096}, size_t{4097}, size_t{9000}}) {
        TempFolder folder(TempFolder::DataAndReplayFolders);
        ReplayDataStream recorder;
        // A negative seed sets the top byte, which checks the sign handling of the seed's bytes.
        recorder.startRecording(-1433609570);
        std::vector<ReplayInfo> expected;
        for (size_t i = 0; i < count; ++i) {
            // Frames mix repeats from i/3 with multiples of 100000 from i%7, so they rise and fall
            // and pass 16 bits. Inputs cycle through 0 to 5.
            ReplayInfo record{static_cast<int32_t>(i / 3 + (i % 7) * 100000),
                              static_cast<uint8_t>(i % 6)};
            recorder.recordInput(record.frame, static_cast<ReplayInput>(record.input));
            expected.push_back(record);
        }
        recorder.save(7);
        std::vector<uint8_t> bytes = readBytes("data/replay/00007.dat");
        // Seven header bytes plus five per record; 4097 records, for example, give 20492 bytes.
        ASSERT_EQ(bytes.size(), 7 + 5 * count);
        EXPECT_EQ(bytes, replayFile(-1433609570, expected));
        // The listing shows that no temporary file is left beside the saved one.
        EXPECT_EQ(folder.listing(),
                  (std::vector<std::string>{"data", "data/replay", "data/replay/00007.dat"}));

        ReplayDataStream player;
        EXPECT_EQ(player.load(7), LoadOk);
        EXPECT_EQ(player.seed, -1433609570);
        EXPECT_EQ(player.loadedNumber, 7);
        EXPECT_TRUE(sameRecords(player.records(), expected)) << count;
        // The recording is left as it was, ready to be saved again.
        EXPECT_TRUE(sameRecords(recorder.records(), expected));
    }
}

TEST(ReplayDataStreamTest, GivesOutRecordsOnlyInTheirFrame) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    ReplayDataStream stream;
    stream.startRecording(1);
    for (ReplayInput input : {InputUp, InputRight, InputDown}) stream.recordInput(5, input);
    stream.recordInput(7, InputRotateCcw);
    stream.save(1);
    ASSERT_EQ(stream.load(1), LoadOk);

    struct Step {
        int32_t frame;
        bool given;
        ReplayInput input;
    };
    // Each record is given once, on its exact frame. Asking again at that frame after its last
    // record gives nothing, and asking at frame 4 does not hand out frame 5's record early. The
    // input becomes InputNone whenever nothing is given, overwriting the InputLeft set before.
    const Step steps[] = {
        {4, false, InputNone},     {5, true, InputUp},    {5, true, InputRight},
        {5, true, InputDown},      {5, false, InputNone}, {6, false, InputNone},
        {7, true, InputRotateCcw}, {7, false, InputNone}, {8, false, InputNone},
    };
    for (const Step& step : steps) {
        ReplayInput input = InputLeft;
        EXPECT_EQ(stream.nextInput(step.frame, input), step.given) << step.frame;
        EXPECT_EQ(input, step.input) << step.frame;
    }
    EXPECT_TRUE(stream.atEnd);
}

TEST(ReplayDataStreamTest, ARecordWhoseFrameHasPassedHoldsBackTheRest) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    writeBytes(replayFilePath(2), replayFile(0, {{3, InputUp}, {5, InputDown}}));
    ReplayDataStream stream;
    ASSERT_EQ(stream.load(2), LoadOk);
    ReplayInput input;
    // Frame 3's record was never asked for at frame 3. Asking at 4 passes it over, yet it still
    // holds back the frame-5 record at 5, so the stream is not at its end.
    EXPECT_FALSE(stream.nextInput(4, input));
    EXPECT_FALSE(stream.nextInput(5, input));
    EXPECT_EQ(input, InputNone);
    EXPECT_FALSE(stream.atEnd);
}

TEST(ReplayDataStreamTest, HeaderOnlyFileHasNoRecords) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    ReplayDataStream stream;
    stream.startRecording(42);
    stream.save(0);
    EXPECT_EQ(readBytes(replayFilePath(0)), (std::vector<uint8_t>{'T', 'R', 'D', 42, 0, 0, 0}));
    ReplayDataStream player;
    EXPECT_EQ(player.load(0), LoadOk);
    EXPECT_EQ(player.seed, 42);
    ReplayInput input = InputUp;
    EXPECT_FALSE(player.nextInput(0, input));
    EXPECT_EQ(input, InputNone);
}

TEST(ReplayDataStreamTest, LoadingTheSameNumberRewindsWithoutReadingTheFile) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    writeBytes(replayFilePath(3), replayFile(33, fewRecords));
    ReplayDataStream stream;
    ASSERT_EQ(stream.load(3), LoadOk);
    ReplayInput input;
    // Drains every record by trying each frame used in fewRecords until none gives an input.
    while (stream.nextInput(0, input) || stream.nextInput(3, input) ||
           stream.nextInput(70000, input)) {
    }
    EXPECT_TRUE(stream.atEnd);

    // With the file gone, a load of the same number can only succeed from memory, and it starts
    // again at the first record.
    fs::remove(replayFilePath(3));
    EXPECT_EQ(stream.load(3), LoadOk);
    EXPECT_FALSE(stream.atEnd);
    EXPECT_EQ(stream.seed, 33);
    EXPECT_TRUE(stream.nextInput(0, input));
    EXPECT_EQ(input, InputUp);
}

TEST(ReplayDataStreamTest, AnotherLoadOrARecordingMakesTheNextLoadReadTheFileAgain) {
    struct Case {
        const char* what;
        void (*between)(ReplayDataStream&);
    };
    const Case cases[] = {
        {"a live game",
         [](ReplayDataStream& s) {
             s.startRecording(-7);
             s.recordInput(1, InputDown);
         }},
        {"a failed load of another number",
         [](ReplayDataStream& s) { EXPECT_EQ(s.load(4), LoadNoFile); }},
        {"a bad file",
         [](ReplayDataStream& s) {
             writeBytes(replayFilePath(5), {'T', 'R', 'X', 1, 2, 3, 4});
             EXPECT_EQ(s.load(5), LoadBadData);
         }},
    };
    for (const Case& c : cases) {
        TempFolder folder(TempFolder::DataAndReplayFolders);
        writeBytes(replayFilePath(3), replayFile(33, fewRecords));
        ReplayDataStream stream;
        ASSERT_EQ(stream.load(3), LoadOk);
        c.between(stream);
        const std::vector<ReplayInfo> changed = {{9, InputLeft}};
        // The file under the same number changes after the step in between. Seed 34 shows that the
        // load read it again rather than rewinding.
        writeBytes(replayFilePath(3), replayFile(34, changed));
        EXPECT_EQ(stream.load(3), LoadOk) << c.what;
        EXPECT_EQ(stream.seed, 34) << c.what;
        EXPECT_TRUE(sameRecords(stream.records(), changed)) << c.what;
    }
}

TEST(ReplayDataStreamTest, FailedLoadEmptiesTheStreamAndKeepsTheSeed) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    writeBytes(replayFilePath(1), replayFile(11, fewRecords));
    writeBytes(replayFilePath(2), {'T', 'R'});
    std::vector<uint8_t> wrongMagic = replayFile(12, fewRecords);
    wrongMagic[0] = 'X';
    writeBytes(replayFilePath(3), wrongMagic);
    struct Case {
        int32_t number;
        LoadResult expected;
    };
    // A folder in the file's place counts as no file, not as bad data.
    std::filesystem::create_directory(replayFilePath(5));  // a folder in the file's place
    for (Case c :
         {Case{4, LoadNoFile}, Case{5, LoadNoFile}, Case{2, LoadBadData}, Case{3, LoadBadData}}) {
        ReplayDataStream stream;
        ASSERT_EQ(stream.load(1), LoadOk);
        EXPECT_EQ(stream.load(c.number), c.expected) << c.number;
        // The seed of the earlier good load stays, while the loaded number, the records and any
        // given input are cleared.
        EXPECT_EQ(stream.seed, 11);
        EXPECT_EQ(stream.loadedNumber, -1);
        EXPECT_TRUE(stream.records().empty());
        ReplayInput input = InputUp;
        EXPECT_FALSE(stream.nextInput(0, input));
        EXPECT_EQ(input, InputNone);
    }
}

TEST(ReplayDataStreamTest, CutFilesKeepWhatIsWhole) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    const std::vector<uint8_t> full = replayFile(0x44332211, fewRecords);
    struct Case {
        size_t length;
        int32_t seed;
        size_t records;
    };
    // The seed before the load is 0x0A0B0C0D: a cut seed takes only the bytes that are there.
    const Case cases[] = {
        {3, 0x0A0B0C0D, 0},  {4, 0x0A0B0C11, 0},  {6, 0x0A332211, 0},
        {7, 0x44332211, 0},  {8, 0x44332211, 0},  {11, 0x44332211, 0},
        {12, 0x44332211, 1}, {26, 0x44332211, 3}, {27, 0x44332211, 4},
    };
    // A cut seed takes only the bytes present, low first. Length 6, for example, puts 0x11, 0x22,
    // 0x33 into the low three bytes and keeps 0x0A on top. A record needs all five of its bytes:
    // 12 = 7+5 holds one, and 26 = 7+15+4 holds three.
    for (const Case& c : cases) {
        writeBytes(replayFilePath(9), std::vector<uint8_t>(full.begin(), full.begin() + c.length));
        ReplayDataStream stream;
        stream.startRecording(0x0A0B0C0D);
        EXPECT_EQ(stream.load(9), LoadOk) << c.length;
        EXPECT_EQ(stream.seed, c.seed) << c.length;
        EXPECT_EQ(stream.loadedNumber, 9);
        EXPECT_TRUE(sameRecords(
            stream.records(),
            std::vector<ReplayInfo>(fewRecords.begin(), fewRecords.begin() + c.records)))
            << c.length;
    }
}

TEST(ReplayDataStreamTest, MinusOneNeverCountsAsLoaded) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    ReplayDataStream stream;
    // The load fails while no file exists. Once the file is written the load succeeds, but
    // loadedNumber stays -1, so the next load of -1 reads the file again (seed 2) instead of
    // rewinding.
    EXPECT_EQ(stream.load(-1), LoadNoFile);
    writeBytes(replayFilePath(-1), replayFile(1, {}));
    EXPECT_EQ(stream.load(-1), LoadOk);
    EXPECT_EQ(stream.loadedNumber, -1);
    writeBytes(replayFilePath(-1), replayFile(2, fewRecords));
    EXPECT_EQ(stream.load(-1), LoadOk);
    EXPECT_EQ(stream.seed, 2);
    EXPECT_EQ(stream.records().size(), fewRecords.size());
}

// A missing replay folder is made; a missing data folder is not, and nothing is written.
TEST(ReplayDataStreamTest, SaveMakesAMissingReplayFolderOnly) {
    ReplayDataStream stream;
    stream.startRecording(5);
    stream.recordInput(1, InputUp);
    {
        // DataFolder provides only the data folder, so the save must create data/replay. With
        // Empty there is no data folder, and the save returns false and writes nothing.
        TempFolder folder(TempFolder::DataFolder);
        EXPECT_TRUE(stream.save(12));
        EXPECT_EQ(folder.listing(),
                  (std::vector<std::string>{"data", "data/replay", "data/replay/00012.dat"}));
        EXPECT_EQ(readBytes(replayFilePath(12)), replayFile(5, {{1, InputUp}}));
    }
    {
        TempFolder folder(TempFolder::Empty);
        EXPECT_FALSE(stream.save(12));
        EXPECT_TRUE(folder.listing().empty());
    }
}

TEST(ReplayDataStreamTest, SaveThatCannotReplaceTheFileLeavesItAsItWas) {
    namespace fs = std::filesystem;
    const std::vector<uint8_t> oldFile = replayFile(1, fewRecords);
    ReplayDataStream stream;
    stream.startRecording(2);
    // 100 records make a 507-byte file, past the 100-byte limit of the second case.
    for (int frame = 0; frame < 100; ++frame) stream.recordInput(frame, InputUp);
    struct Case {
        const char* what;
        bool readOnly;
        rlim_t sizeLimit;
    } cases[] = {
        {"made read-only", true, RLIM_INFINITY},
        {"cut by the file-size limit", false, 100},
    };
    for (const Case& c : cases) {
        TempFolder folder(TempFolder::DataAndReplayFolders);
        writeBytes(replayFilePath(7), oldFile);
        if (c.readOnly) fs::permissions(replayFilePath(7), fs::perms::owner_read);
        // Taken before the save, so the check afterwards shows that the file's mode is unchanged
        // as well.
        const fs::perms before = fs::status(replayFilePath(7)).permissions();
        // In a child process, which must come through the save.
        EXPECT_EQ(runUnderFileSizeLimit(c.sizeLimit, [&] { return stream.save(7) ? 1 : 0; }), 0)
            << c.what;
        EXPECT_EQ(readBytes(replayFilePath(7)), oldFile) << c.what;
        EXPECT_EQ(fs::status(replayFilePath(7)).permissions(), before) << c.what;
        // No temporary file from the refused write stays in the folder.
        EXPECT_EQ(folder.listing(),
                  (std::vector<std::string>{"data", "data/replay", "data/replay/00007.dat"}))
            << c.what;
    }
}

TEST(ReplayDataStreamTest, AbsurdlyLongFileStopsAtTheRecordLimit) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    // Only the header is written. resize_file then pads the file with zero bytes to 1000 records
    // past maxReplayRecords, and the load stops at the limit while still reporting LoadOk.
    writeBytes(replayFilePath(8), replayFile(8, {}));
    // A sparse file of zeros, longer than the limit allows.
    fs::resize_file(replayFilePath(8), 7 + 5 * (maxReplayRecords + 1000));
    ReplayDataStream stream;
    EXPECT_EQ(stream.load(8), LoadOk);
    EXPECT_EQ(stream.records().size(), maxReplayRecords);
}

}  // namespace
