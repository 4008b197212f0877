#pragma once
// The folder the tool works in: the game's, so that the dialog reads and writes the save file that
// the game uses.

#include <string>

// Makes the game's folder (see startup/GameFolder.h) the working directory. When no folder holds
// the game's assets, it says so on standard error and the tool stays where it started.
void enterKeyConfigFolder(const std::string& programFolder);
