#pragma once
// The ranking list's state: the opening line and panel, the rows flying in,
// the selection bar and its scrolling, and the detail panel of one entry.

#include <array>
#include <cstdint>

#include "game/play/ResultInfo.h"
#include "game/shell/Counter.h"
#include "game/shell/SlideDirection.h"
#include "records/SaveData.h"

enum RankingListState : int32_t {
    ListLineIn = 0,       // the menu slides out; a vertical line slides down into the middle
    ListPanelOpen = 1,    // the panel widens from the line
    ListRowsIn = 2,       // rows 0..10 fly in from the right
    ListBrowse = 3,       // selection, scrolling, detail and close
    ListPanelClose = 4,   // the panel narrows back to the middle
    ListLineOut = 5,      // the line slides up out of the screen
    ListBarIn = 6,        // the selection bar fades in
    ListDetail = 7,       // the detail panel comes in over the dimmed list
    ListDetailClose = 8,  // the detail panel goes, the list comes back
};

// The rows a window of the list shows at once.
constexpr int32_t visibleRowCount = 11;
// The first row that can be at the top of the window.
constexpr int32_t lastFirstRow = rankingEntryCount - visibleRowCount;

// The line's travel down the screen (sum 460).
inline constexpr std::array<int32_t, 20> rankingLineTable = {53, 49, 45, 41, 37, 33, 30, 27, 24, 21,
                                                             19, 17, 15, 13, 11, 9,  7,  5,  3,  1};
// The panel's half-width growing from the line (sum 250).
inline constexpr std::array<int32_t, 15> rankingPanelTable = {34, 31, 28, 25, 22, 20, 18, 16,
                                                              14, 12, 10, 8,  6,  4,  2};
// A row flying in: it overshoots to 520 and comes back to exactly 500 on the last step.
inline constexpr std::array<int32_t, 28> rankingRowTable = {53, 50, 47, 44, 41, 38, 35, 32, 29, 26,
                                                            23, 20, 17, 14, 12, 10, 8,  6,  5,  4,
                                                            3,  2,  1,  -2, -3, -4, -5, -6};
// One row's move of the selection bar (sum 35).
inline constexpr std::array<int32_t, 10> rankingScrollTable = {6, 5, 5, 4, 4, 3, 3, 2, 2, 1};
// The status sheet's row of the digits of each detail line: the detail panel
// shows the result panel's rows in the same digits.
inline constexpr std::array<int32_t, 10> detailDigitRows = resultDigitRows;

struct RankingListInfo {
    RankingListInfo() { reset(); }
    // Every field to its starting value; the blinks' directions are kept.
    void reset();

    int32_t frame = 0;  // ListRowsIn frames run so far
    int32_t state = ListLineIn;
    std::array<int32_t, rankingEntryCount> rowStep{};    // index into rankingRowTable
    std::array<int32_t, rankingEntryCount> rowOffset{};  // 500: in place
    // The line's position (line states) or the panel's half-width (panel states).
    int32_t panelSize = 0;
    int32_t panelStep = 0;  // index into rankingLineTable or rankingPanelTable
    // The selected entry; while the bar fades in, the bar's fade step.
    int32_t selected = 0;
    int32_t barY = 0;  // the selection bar in list pixels, 35 per row
    int32_t scroll = SlideNone;
    int32_t scrollStep = 0;  // index into rankingScrollTable
    Counter barBlink;
    bool barShown = false;
    int32_t detailOffset = 0;  // the detail panel's slide, 0..100
    int32_t listAlpha = 255;   // the list behind the detail panel
    Counter promptBlink;
    int32_t detailEntry = 0;
    int32_t firstRow = 0;  // the window's top row
    int32_t scrollOffset = 0;
    bool replayAvailable = false;
    std::array<Counter, 2> arrowBlink;  // [0] up arrow, [1] down arrow
};
