#pragma once
// How a player works the title screen, one key tap at a time: to a menu item
// and S on it, and in the ranking list to an entry, its detail and its replay.
// Each function adds at most one key to `keys` and only when no key was down
// in the last frame, so that every tap is a fresh press.

#include "game/shell/PollInput.h"
#include "kit/Input.h"
#include "title/TitleScreen.h"

// What a step on the title did.
enum class TitleStep {
    Waiting,   // nothing to press in this frame (an animation runs, or the last key is up)
    Pressed,   // a key was tapped
    NoReplay,  // the chosen entry's detail offers no replay
};

// In the menu, once it takes keys: moves to `item`, then taps S on it.
inline TitleStep tapMenuItem(const TitleScreen& title, int32_t item, bool pressedLastFrame,
                             KeyboardState& keys) {
    const MenuInfo& menu = title.menuInfo;
    if (pressedLastFrame || title.state != TitleMenu || menu.phase != MenuActive || menu.keyLatch)
        return TitleStep::Waiting;
    if (menu.selected != item) {
        keys[menu.selected < item ? KeyDown : KeyUp] = 1;
    } else {
        keys[KeyS] = 1;
    }
    return TitleStep::Pressed;
}

// From the menu into the ranking list, to `entry`, into its detail, and S on
// its replay once the detail stands.
inline TitleStep tapRankingReplay(const TitleScreen& title, int32_t entry, bool pressedLastFrame,
                                  KeyboardState& keys) {
    if (title.state == TitleMenu) return tapMenuItem(title, ItemRanking, pressedLastFrame, keys);
    const RankingListInfo& list = title.rankingListInfo;
    if (title.state != TitleRanking || pressedLastFrame) return TitleStep::Waiting;
    if (list.state == ListBrowse && list.scroll == SlideNone) {
        if (list.selected != entry) {
            keys[list.selected < entry ? KeyDown : KeyUp] = 1;
        } else {
            keys[KeyS] = 1;
        }
        return TitleStep::Pressed;
    }
    if (list.state == ListDetail && list.detailOffset >= 100) {
        if (!list.replayAvailable) return TitleStep::NoReplay;
        keys[KeyS] = 1;
        return TitleStep::Pressed;
    }
    return TitleStep::Waiting;
}
