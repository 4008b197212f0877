#pragma once
// While a copy of the game runs on a game folder, no other copy runs on it: two copies ending
// games on one save file would drop each other's ranked games. The rule follows the folder, not
// the window, so it holds whatever the window mode, display, environment or user.

#include <string>

// The lock file, in the data folder of the game folder (the working directory).
inline constexpr const char* gameFolderLockPath = "./data/.tilefall.lock";
// What a copy refused for another one says, also where the kit's own rule refused it.
inline constexpr const char* anotherCopyRunningText =
    "another copy of the game is already running; this one ends.";

// Takes the game folder's lock for as long as the game runs (until unlockGameFolder). False when
// the game must not start: another copy holds the folder, or no lock could be taken and nothing
// tells that no other copy runs. `report` then says why; it also says why when the game plays
// on without the lock, where the data folder cannot be written (so this copy replaces nothing
// there). Empty when the lock is held.
bool lockGameFolder(std::string& report);
void unlockGameFolder();
