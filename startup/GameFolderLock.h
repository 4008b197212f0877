#pragma once
// While a copy of the game runs on a game folder, no other copy runs on it, nor on its save file:
// two copies ending games on one save file would drop each other's ranked games. The rule follows
// the folders, not the window, so it holds whatever the window mode, display, environment or user.
//
// The lock is held on the data folder itself, and where the save file is a link to a file in
// another folder, on that folder too: so two game folders whose save files lead to one file are
// refused as one game folder is (each keeps its own replays, so their rankings cannot be merged).
// A folder's lock takes no file and no write permission (every user who can play there can take
// it), and nothing can remove it while a copy holds it; only on a network file system (NFS, SMB),
// where a folder's own lock binds one machine alone, does it go through a lock file in the folder,
// so that copies on other machines see it too.

#include <string>

// What a copy refused for another one says, also where the kit's own rule refused it.
inline constexpr const char* anotherCopyRunningText =
    "another copy of the game is already running; this one ends.";

// Takes the game folder's lock for as long as the game runs (until unlockGameFolder), then
// clears away what writes cut short left (only the holder may: nothing else of the game writes
// there). Before the window opens, since that may wait for the key tool's write. False, and
// `report` says why, when the game must not start: another copy holds a folder, or one could not
// be locked (no access, a file system without locks), so nothing tells that no other copy runs.
// `report` is empty when the lock is held.
bool lockGameFolder(std::string& report);
void unlockGameFolder();
