// The ranking list: its opening and closing, the rows of the save file at
// their digit places, the selection and its scrolling, the detail panel, the
// replay offered only when its file exists, and the replay's start and return.

#include <gtest/gtest.h>

#include <string>

#include "TitleFixture.h"
#include "layout/SheetPictures.h"
#include "records/ReplayDataStream.h"
#include "title/RankingListInfo.h"

namespace {

// Frames of the opening: the line, the panel, the rows flying in, the bar.
constexpr int lineFrames = 21;
// Together with the line, rows and bar counts, this gives an opening of 21 + 16 + 129 + 11 = 177
// frames, after which openList expects the browse state.
constexpr int panelFrames = 16;
constexpr int rowsFrames = 129;
constexpr int barFrames = 11;
constexpr int openingFrames = lineFrames + panelFrames + rowsFrames + barFrames;
// select taps with moveFrames - 1 after each press, so one tap moves the selection by one entry
// and lets the move settle before the next.
constexpr int moveFrames = 11;
constexpr int detailFrames = 11;

// A row's top is rowFirstY + rowSpacing * i - scrollOffset; unscrolled, row 3 stands at 65 + 105 =
// 170.
constexpr int rowFirstY = 65;
constexpr int rowSpacing = 35;
// x is where readNumber begins reading a row's digits, and places is how many digit places it
// reads there.
struct Column {
    int x;
    int places;
};
// The place counts match the widest values prepareSave writes: rank 20, score 987654321, level 99
// and max combo 12345, or 65535 for the damaged -1.
constexpr Column rankColumn = {92, 2};
constexpr Column scoreColumn = {212, 9};
constexpr Column levelColumn = {405, 2};
constexpr Column comboColumn = {473, 5};

// Adds to the title fixture the setup of the save file and replay files, and the key sequences
// that open the list, move its selection and open its detail, so each test starts from a known
// list state.
class RankingList : public TitleFixture {
protected:
    // Writes a save file whose entry i has these values, before the game starts.
    void prepareSave() {
        SaveData save;
        // Entries get distinct values; entry 19, for example, has score 1000 - 133 = 867, level 20
        // and max combo 57. A replayNumber of -1 gives the entry no replay.
        for (int i = 0; i < rankingEntryCount; ++i) {
            RankingEntry& entry = save.entries[i];
            entry.score = 1000 - 7 * i;
            entry.level = uint8_t(1 + i);
            entry.maxCombo = int16_t(3 * i);
            entry.totalErased = 50 * i;
            for (int c = 0; c < rankingColourCount; ++c) entry.erasedPerColour[c] = 10 * i + c;
            entry.replayNumber = -1;
        }
        // Wide values: every place of a column in use.
        save.entries[0].score = 987654321;
        save.entries[0].level = 99;
        save.entries[0].maxCombo = 12345;
        save.entries[0].totalErased = 654321;
        save.entries[0].erasedPerColour = {9876, 5, 40, 300, 2000, 0};
        save.entries[1].score = 0;
        // Only a damaged file holds these: a negative max combo reads as its
        // unsigned 16-bit value, a total above its six places shows as 999999.
        save.entries[2].maxCombo = -1;
        save.entries[2].totalErased = 1234567;
        // The copy is kept before saving, so the checks compare the screen against exactly what
        // was written. An ASSERT here ends only this helper, not the test that called it.
        entries = save.entries;
        ASSERT_TRUE(save.save());
    }

    // Gives the replay number a file on disk, which is all the list looks for before it offers
    // that entry's replay.
    void writeReplayFile(int32_t number) {
        ReplayDataStream stream;
        stream.startRecording(1234);
        stream.save(number);
    }

    // From the menu's first keys to the list's first browsing frame.
    void openList() {
        // One Down puts the menu on Ranking, and S opens the list; the list is then browsed from
        // its opening's last frame.
        runToMenuKeys();
        tap(KeyDown, selectorMoveFrames);
        tap(KeyS);
        ASSERT_EQ(title->state, TitleRanking);
        passes(openingFrames);
        ASSERT_EQ(list().state, ListBrowse);
    }

    // Both loops end only when the selection equals the entry, so selecting 19 from 0 takes 19
    // taps.
    void select(int32_t entry) {
        while (list().selected < entry) tap(KeyDown, moveFrames - 1);
        while (list().selected > entry) tap(KeyUp, moveFrames - 1);
    }

    // Opens the detail of the selected entry and draws it where it stands.
    void openDetail() {
        // The panel has finished sliding in once detailOffset reaches 100; closing takes it back
        // 10 per frame.
        tap(KeyS, detailFrames);
        ASSERT_EQ(list().state, ListDetail);
        ASSERT_EQ(list().detailOffset, 100);
    }

    // Read through title each time, so every check sees the list as the latest pass left it.
    const RankingListInfo& list() const { return title->rankingListInfo; }

    // Filled by prepareSave; tests that write their own SaveData leave it zeroed and do not read
    // it.
    std::array<RankingEntry, rankingEntryCount> entries{};
};

TEST_F(RankingList, OpensInItsFramesWhileTheMenuLeaves) {
    runToMenuKeys();
    tap(KeyDown, selectorMoveFrames);
    tap(KeyS);
    struct Moment {
        int passes;
        int32_t state;
    };
    // Each phase is checked on its last frame and on the first frame of the next, so any phase one
    // frame too long or too short fails here.
    const Moment moments[] = {
        {lineFrames - 1, ListLineIn},
        {lineFrames, ListPanelOpen},
        {lineFrames + 1, ListPanelOpen},
        {lineFrames + panelFrames - 1, ListPanelOpen},
        {lineFrames + panelFrames, ListRowsIn},
        {lineFrames + panelFrames + rowsFrames - 1, ListRowsIn},
        {lineFrames + panelFrames + rowsFrames, ListBarIn},
        {openingFrames - 1, ListBarIn},
        {openingFrames, ListBrowse},
    };
    const Picture background = readSheet("titlebk.png");
    int run = 0;
    for (const Moment& m : moments) {
        passes(m.passes - run);
        run = m.passes;
        EXPECT_EQ(list().state, m.state) << "after " << run << " passes";
        // After 22 passes, the panel is on its first frame.
        if (run == lineFrames + 1) {
            // The panel's first frame has no width: its clip lets no header through.
            EXPECT_EQ(differingPixels(readScreen(), background, {80, 37, 480, 19}), 0);
        }
    }
    // The row fly-in's counter is left at its full length once browsing begins.
    EXPECT_EQ(list().frame, rowsFrames);
    EXPECT_EQ(list().selected, 0);
    EXPECT_TRUE(list().barShown);
    // The menu has left: every item walked the slide table, the chosen one to -2.
    for (int32_t i = 0; i < menuItemCount; ++i)
        EXPECT_EQ(title->menuLeaveInfo.itemStep[i], i == ItemRanking ? -2 : -1);
}

TEST_F(RankingList, ShowsEveryEntryOfTheSaveFileAtItsDigitPlaces) {
    prepareSave();
    openList();
    const Picture sheet = readSheet("title.png");
    auto checkRows = [&](int first, int last) {
        const Picture screen = readScreen();
        for (int i = first; i <= last; ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            // Entry i's rank is i + 1, so row 0 must read rank 1.
            const int y = rowFirstY + rowSpacing * i - list().scrollOffset;
            const RankingEntry& e = entries[i];
            EXPECT_EQ(
                readNumber(screen, sheet, layout::listDigit, rankColumn.x, y, rankColumn.places),
                placesOf(i + 1, rankColumn.places));
            EXPECT_EQ(
                readNumber(screen, sheet, layout::listDigit, scoreColumn.x, y, scoreColumn.places),
                placesOf(e.score, scoreColumn.places));
            EXPECT_EQ(
                readNumber(screen, sheet, layout::listDigit, levelColumn.x, y, levelColumn.places),
                placesOf(e.level, levelColumn.places));
            // The cast matches the reading: entry 2's -1 is expected to show as 65535.
            EXPECT_EQ(
                readNumber(screen, sheet, layout::listDigit, comboColumn.x, y, comboColumn.places),
                placesOf(uint16_t(e.maxCombo), comboColumn.places));
        }
    };
    // Rows 0 to 10 fit the unscrolled window; after the selection reaches 19, rows 9 to 19 are the
    // ones checked.
    checkRows(0, 10);
    select(19);
    EXPECT_EQ(list().firstRow, lastFirstRow);
    EXPECT_EQ(list().scrollOffset, lastFirstRow * rowSpacing);
    checkRows(9, 19);
}

TEST_F(RankingList, TheDetailPanelShowsEveryStatisticOfTheEntry) {
    prepareSave();
    openList();
    const Picture status = readSheet("status.png");
    struct Line {
        int places;
        int x;  // where the panel stands, 100 px left of its start
        int y;
    };
    const Line lines[10] = {{2, 444, 25},  {4, 412, 60},  {6, 380, 90},  {4, 412, 125},
                            {4, 412, 160}, {4, 412, 195}, {4, 412, 230}, {4, 412, 265},
                            {4, 412, 300}, {9, 206, 335}};
    for (int32_t entry : {0, 2, 5}) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        select(entry);
        openDetail();
        EXPECT_EQ(list().detailEntry, entry);
        EXPECT_EQ(title->replayEntry, entry);
        const RankingEntry& e = entries[entry];
        // The clamps mirror the panel's limits: entry 0's combo 12345 reads 9999, and entry 2's
        // combo of -1 (65535) and total of 1234567 read 9999 and 999999.
        const int values[10] = {e.level,
                                std::min<int>(uint16_t(e.maxCombo), 9999),
                                std::min(e.totalErased, 999999),
                                e.erasedPerColour[0],
                                e.erasedPerColour[1],
                                e.erasedPerColour[2],
                                e.erasedPerColour[3],
                                e.erasedPerColour[4],
                                e.erasedPerColour[5],
                                e.score};
        const Picture screen = readScreen();
        for (int line = 0; line < 10; ++line) {
            SCOPED_TRACE("line " + std::to_string(line));
            // The score line takes the level digit picture and the others the result digit; each
            // line's digit row comes from detailDigitRows.
            layout::SheetRect digit = line == 9 ? layout::levelDigit : layout::resultDigit;
            digit.y = detailDigitRows[line];
            // Drawn at alpha 250 over the panel: all but exact.
            EXPECT_EQ(readNumber(screen, status, digit, lines[line].x, lines[line].y,
                                 lines[line].places, 8),
                      placesOf(values[line], lines[line].places));
        }
        // Z closes the detail and returns to browsing with the same entry selected, so the next
        // loop round starts from it.
        tap(KeyZ, detailFrames - 1);
        ASSERT_EQ(list().state, ListBrowse);
        EXPECT_EQ(list().selected, entry);
    }
}

// S skips the rest of the fly-in: the list goes straight to the bar phase at its frame 1, and the
// bar still needs its 11 frames.
TEST_F(RankingList, SDuringTheFlyInPlacesEveryRowAtOnce) {
    runToMenuKeys();
    tap(KeyDown, selectorMoveFrames);
    tap(KeyS);
    passes(lineFrames + panelFrames);
    ASSERT_EQ(list().state, ListRowsIn);
    tap(KeyS);
    EXPECT_EQ(list().state, ListBarIn);
    EXPECT_EQ(list().frame, 1);
    passes(barFrames);
    EXPECT_EQ(list().state, ListBrowse);
    // The closing panel draws only the rows that flew in: row 0 alone.
    tap(KeyZ);
    pass();
    ASSERT_EQ(list().state, ListPanelClose);
    const Picture sheet = readSheet("title.png");
    const Picture screen = readScreen();
    // A place with no digit reads as a dot, so rank 1 reads ".1" and the row that never flew in
    // reads "..".
    EXPECT_EQ(readNumber(screen, sheet, layout::listDigit, rankColumn.x, rowFirstY, 2), ".1");
    EXPECT_EQ(readNumber(screen, sheet, layout::listDigit, rankColumn.x, rowFirstY + rowSpacing, 2),
              "..");
}

TEST_F(RankingList, TheBarAndTheListMoveTogetherOnceTheSelectionLeavesTheWindow) {
    openList();
    const Picture background = readSheet("titlebk.png");
    const layout::SheetRect upArrow = {306, 9, 28, 16};
    const layout::SheetRect downArrow = {306, 455, 28, 16};
    // With entry 10 selected the bar stands at 10 * 35 = 350 and nothing has scrolled; only the
    // down arrow is drawn.
    select(10);
    EXPECT_EQ(list().barY, 350);
    EXPECT_EQ(list().scrollOffset, 0);
    EXPECT_EQ(differingPixels(readScreen(), background, upArrow), 0);
    EXPECT_GT(differingPixels(readScreen(), background, downArrow), 0);

    // Each step of the scroll table moves the bar and the list by the same travel, while firstRow
    // stays 0 until the slide ends.
    press(KeyDown);
    int32_t moved = 0;
    for (int32_t travel : rankingScrollTable) {
        pass();
        releaseAll();
        moved += travel;
        EXPECT_EQ(list().barY, 350 + moved);
        EXPECT_EQ(list().scrollOffset, moved);
        EXPECT_EQ(list().firstRow, 0);
    }
    // One pass after the table is spent, firstRow advances to 1 and the slide is cleared.
    pass();
    EXPECT_EQ(list().firstRow, 1);
    EXPECT_EQ(list().scroll, SlideNone);
    // The up arrow appears on the frame after the scroll settles.
    pass();
    EXPECT_GT(differingPixels(readScreen(), background, upArrow), 0);

    select(19);
    pass();
    EXPECT_EQ(list().firstRow, lastFirstRow);
    EXPECT_EQ(differingPixels(readScreen(), background, downArrow), 0);
    // Moving up inside the window moves the bar alone.
    select(9);
    EXPECT_EQ(list().firstRow, lastFirstRow);
    EXPECT_EQ(list().scrollOffset, lastFirstRow * rowSpacing);
    select(8);
    EXPECT_EQ(list().firstRow, 8);
    EXPECT_EQ(list().barY, 8 * rowSpacing);
}

TEST_F(RankingList, UpOnTheFirstEntryAndDownOnTheLastDoNothing) {
    openList();
    silenceEffects();
    // Up on entry 0 and Down on entry 19 start no slide and play no effect.
    tap(KeyUp, 1);
    EXPECT_EQ(list().selected, 0);
    EXPECT_EQ(list().scroll, SlideNone);
    EXPECT_FALSE(anyEffectStarted());
    select(19);
    silenceEffects();
    tap(KeyDown, 1);
    EXPECT_EQ(list().selected, 19);
    EXPECT_EQ(list().scroll, SlideNone);
    EXPECT_FALSE(anyEffectStarted());
}

TEST_F(RankingList, ZClosesBackIntoTheMenuAlsoDuringAMove) {
    openList();
    tap(KeyDown, 2);
    // During closing, the bar finishes the scroll step it is in and stops there.
    const int32_t stoppedAt = list().barY + rankingScrollTable[list().scrollStep];
    silenceEffects();
    tap(KeyZ);
    EXPECT_EQ(list().state, ListPanelClose);
    EXPECT_TRUE(effectStarted(SeBack));
    // The menu is reset at once, to slide in when the list has gone.
    EXPECT_EQ(title->menuInfo.phase, MenuSlideIn);
    EXPECT_EQ(title->menuInfo.selected, ItemStart);
    // Once the panel has closed, the line goes out over lineFrames; the switch to the menu comes
    // on the last of those frames.
    passes(panelFrames);
    EXPECT_EQ(list().barY, stoppedAt);
    EXPECT_EQ(list().state, ListLineOut);
    passes(lineFrames - 1);
    EXPECT_EQ(title->state, TitleRanking);
    pass();
    EXPECT_EQ(title->state, TitleMenu);
    EXPECT_TRUE(titleMusicCurrent());
    // The list is reset to its first phase with its bar at 0, ready to open again.
    EXPECT_EQ(list().state, ListLineIn);
    EXPECT_EQ(list().barY, 0);
    EXPECT_EQ(title->menuLeaveInfo.itemStep[ItemRanking], 19);
}

TEST_F(RankingList, ZInTheDetailSlidesItBackAndAHeldZThenClosesTheList) {
    openList();
    select(3);
    tap(KeyS, 4);
    // Z works while the panel still opens, and slides it back in the same frame.
    const int32_t offset = list().detailOffset;
    press(KeyZ);
    pass();
    EXPECT_EQ(list().state, ListDetailClose);
    EXPECT_EQ(list().detailOffset, offset - 10);
    passes(offset / 10 - 1);
    EXPECT_EQ(list().detailOffset, 0);
    EXPECT_EQ(list().state, ListDetailClose);
    pass();
    EXPECT_EQ(list().state, ListBrowse);
    EXPECT_EQ(list().listAlpha, 255);
    EXPECT_EQ(list().selected, 3);
    // Z is still held, so the first browsing frame closes the list as well.
    pass();
    EXPECT_EQ(list().state, ListPanelClose);
}

// Entry 4's replay is offered just when a file was saved under its number, even when that number
// is -1.
struct ReplayCase {
    const char* name;
    int32_t replayNumber;  // of entry 4
    bool fileWritten;
};
void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.name; }

class RankingReplay : public RankingList, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(RankingReplay, IsOfferedOnlyWhenItsFileExists) {
    const ReplayCase& c = GetParam();
    SaveData save;
    save.entries[4].replayNumber = c.replayNumber;
    save.entries[4].score = 777;
    ASSERT_TRUE(save.save());
    if (c.fileWritten) writeReplayFile(c.replayNumber);
    openList();
    select(4);
    openDetail();
    EXPECT_EQ(list().replayAvailable, c.fileWritten);
    // Tolerance 40 per pixel for the prompt.
    const bool promptShown =
        showsPiece(readScreen(), readSheet("title.png"), layout::replayPrompt, 240, 395, 40);
    EXPECT_EQ(promptShown, c.fileWritten);

    silenceEffects();
    tap(KeyS);
    EXPECT_EQ(effectStarted(SeConfirm), c.fileWritten);
    EXPECT_EQ(titleCurrent(), !c.fileWritten);
    // Without a file, S neither confirms nor hands over, and 30 frames later the detail is still
    // open.
    if (!c.fileWritten) {
        passes(30);
        EXPECT_TRUE(titleCurrent());
        EXPECT_EQ(list().state, ListDetail);
        return;
    }
    // The play screen plays entry 4's replay; the title waits with its list
    // reset and its menu's leaving as it was.
    EXPECT_EQ(mainState->gameScreen->replayIndex, 4);
    EXPECT_EQ(title->state, TitleRanking);
    EXPECT_EQ(title->replayEntry, 4);
    EXPECT_EQ(list().state, ListLineIn);
    EXPECT_EQ(list().selected, 0);
    EXPECT_EQ(title->menuInfo.launchGame, 0);
    EXPECT_EQ(title->menuInfo.zoomInPending, 1);
    EXPECT_EQ(title->zoomCounter, 2);
    EXPECT_EQ(title->menuLeaveInfo.itemStep[ItemRanking], -2);
}

INSTANTIATE_TEST_SUITE_P(Files, RankingReplay,
                         ::testing::Values(ReplayCase{"Written", 17, true},
                                           ReplayCase{"Missing", 17, false},
                                           ReplayCase{"NoNumberButAFileOfItsName", -1, true},
                                           ReplayCase{"NoNumber", -1, false}),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RankingList, SBeforeTheDetailStandsDoesNothingAndHeldStartsTheReplayOnceItStands) {
    SaveData save;
    save.entries[0].replayNumber = 3;
    ASSERT_TRUE(save.save());
    writeReplayFile(3);
    openList();
    // S held before the detail stands only opens it; the same held S is taken on the first frame
    // the panel stands at 100.
    press(KeyS);
    pass();
    ASSERT_EQ(list().state, ListDetail);
    // Ten frames slide the panel in; the eleventh takes S and hands over.
    passes(detailFrames - 1);
    EXPECT_TRUE(titleCurrent());
    EXPECT_EQ(list().detailOffset, 100);
    pass();
    EXPECT_FALSE(titleCurrent());
    EXPECT_EQ(mainState->gameScreen->replayIndex, 0);
}

TEST_F(RankingList, AnSTappedWhileTheDetailSlidesInIsForgotten) {
    SaveData save;
    save.entries[0].replayNumber = 3;
    ASSERT_TRUE(save.save());
    writeReplayFile(3);
    openList();
    // The first tap opens the detail; the second falls while it still slides and is dropped, so
    // only a tap after it stands starts the replay.
    tap(KeyS, 3);
    ASSERT_EQ(list().state, ListDetail);
    ASSERT_LT(list().detailOffset, 100);
    tap(KeyS, 2 * detailFrames);
    EXPECT_TRUE(titleCurrent());
    EXPECT_EQ(list().state, ListDetail);
    EXPECT_EQ(list().detailOffset, 100);
    // Pressed once the panel stands, S starts the replay.
    tap(KeyS);
    EXPECT_FALSE(titleCurrent());
    EXPECT_EQ(mainState->gameScreen->replayIndex, 0);
}

TEST_F(RankingList, AfterAReplayTheListOpensAgainUnderTheZoomOfTheReplaysLastFrame) {
    SaveData save;
    save.entries[2].replayNumber = 9;
    ASSERT_TRUE(save.save());
    writeReplayFile(9);
    openList();
    select(2);
    openDetail();
    tap(KeyS);
    ASSERT_FALSE(titleCurrent());
    passes(40);
    // What the play screen does when the viewer goes back to the title.
    captureScreen();
    // Passing true makes the title return to the ranking list rather than to the menu, as the menu
    // test's false does.
    mainState->titleEntrance->takeOverFromGame(true);
    EXPECT_TRUE(titleCurrent());
    EXPECT_EQ(title->state, TitleRanking);
    EXPECT_EQ(title->zoomCounter, 0);
    EXPECT_EQ(title->replayEntry, 2);
    EXPECT_TRUE(titleMusicCurrent());
    pass();
    // The captured frame's zoom starts on the first pass after the takeover, with the list
    // starting again from its line.
    EXPECT_EQ(title->zoomCounter, 2);
    EXPECT_EQ(list().state, ListLineIn);
    // The zoom is over before the list takes keys; the list opens from its start.
    passes(openingFrames - 1);
    EXPECT_EQ(title->menuInfo.zoomInPending, 0);
    EXPECT_EQ(list().state, ListBrowse);
    EXPECT_EQ(list().selected, 0);
}

}  // namespace
