#pragma once
// The main menu's state, the menu's slide-out and the help page's state, with
// the tables their animations walk.

#include <array>
#include <cstdint>

#include "game/shell/Counter.h"
#include "game/shell/SlideDirection.h"

enum MenuPhase : int32_t {
    MenuSlideIn = 0,
    MenuFadeIn = 1,
    MenuActive = 2,
};

// The menu's items, top to bottom.
enum TitleMenuItem : int32_t {
    ItemStart = 0,
    ItemRanking = 1,
    ItemHelp = 2,
    ItemQuit = 3,
};
constexpr int32_t menuItemCount = 4;

enum HelpPhase : int32_t {
    HelpOpening = 0,
    HelpShown = 1,
    HelpClosing = 2,
};
constexpr int32_t helpPairCount = 5;

// An item's slide in from the right (and, walked backwards, out to the right):
// it overshoots by 43 px and settles 150 px from where it started.
inline constexpr std::array<int32_t, 20> menuSlideTable = {
    30, 27, 24, 21, 19, 16, 14, 12, 10, 8, 6, 4, 2, -1, -2, -4, -6, -8, -10, -12};
// The selector bar's move to the next item: 34 px, one item's spacing.
inline constexpr std::array<int32_t, 10> selectorSlideTable = {7, 6, 5, 4, 3, 3, 2, 2, 1, 1};

struct MenuInfo {
    MenuInfo() { reset(); }
    // Every field to its starting value; the selector blink's direction is kept.
    void reset();

    int32_t frame = 0;  // slide-in frames; item i starts once it is at least 10i
    // Slide-in: the bottom line's rise. Active: the index into selectorSlideTable.
    int32_t step = 0;
    int32_t phase = MenuSlideIn;
    // Slide-in: each item's index into menuSlideTable. From the fade-in on: each item's alpha.
    std::array<int32_t, menuItemCount> itemAlpha{};
    // Slide-in: how far the item has come in from the right. Afterwards: how
    // far it stands out to the left.
    std::array<int32_t, menuItemCount> itemOffset{};
    Counter selectorBlink;
    int32_t selected = ItemStart;
    int32_t selectorOffset = 0;  // the selector bar's y offset, 34 per item at rest
    uint8_t keyLatch = 0;        // an Up or Down press waits for its item to stand out
    int32_t selectorSlide = SlideNone;
    uint8_t launchGame = 0;     // hand over to the play screen at the end of this frame
    uint8_t zoomInPending = 0;  // the title's zoom runs at the end of menu and ranking frames
    int32_t logoOffset = 0;
    int32_t logoAlpha = 0;
};

// The menu sliding out while the help page or the ranking list opens.
struct MenuLeaveInfo {
    MenuLeaveInfo() { reset(); }
    void reset();

    // Each item's index into menuSlideTable, walked down to -1; the chosen item goes on to -2.
    std::array<int32_t, menuItemCount> itemStep{};
    std::array<int32_t, menuItemCount> itemOffset{};  // how far each item has moved right
    int32_t bottomOffset = 0;
    int32_t frame = 0;  // item i starts once it is at least 10i
    int32_t logoOffset = 0;
    int32_t logoAlpha = 0;
};

struct HelpInfo {
    HelpInfo() { reset(); }
    void reset();

    int32_t frame = 0;
    int32_t phase = HelpOpening;
    // Each text pair's alpha while it fades in; [0] is the whole page's alpha while it closes.
    std::array<int32_t, helpPairCount> lineAlpha{};
    int32_t panelOffset = 0;
    int32_t panelAlpha = 0;
};
