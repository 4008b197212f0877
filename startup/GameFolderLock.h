#pragma once
// While a copy of the game runs on a game folder, no other copy runs on it: two copies ending
// games on one save file would drop each other's ranked games. The rule follows the folder, not
// the window, so it holds whatever the window mode, display, environment or user.
//
// The lock is held on the data folder itself: it takes no file and no write permission (every
// user who can play there can take it), and nothing can remove it while a copy holds it. The save
// file may lie elsewhere through a link: the copies that would share it share this folder first.

#include <string>

// What a copy refused for another one says, also where the kit's own rule refused it.
inline constexpr const char* anotherCopyRunningText =
    "another copy of the game is already running; this one ends.";

// Takes the game folder's lock for as long as the game runs (until unlockGameFolder). False, and
// `report` says why, when the game must not start: another copy holds the folder, or no lock
// could be taken (no access to the data folder, a file system without locks), so nothing tells
// that no other copy runs. `report` is empty when the lock is held.
bool lockGameFolder(std::string& report);
void unlockGameFolder();
