#pragma once
// Where the game plays, and so where the key-configuration tool configures: the folder whose
// data/ holds the game's assets, as the game's own loads find them (plain files below
// data/data0/, or an archive that stands for a folder on their way). Both programs call this at
// start, so that they read and write the same save file.

#include <string>

// The archive settings of the game's asset loads (extension, archives on, key string). initKit
// clears them, so the game makes them after it.
void applyGameArchiveSettings();

// How much of the game's assets a folder's data/ holds.
enum class AssetPresence { None, Some, All };

// Opens every picture sheet and sound of the game below `folder`'s data/data0/ through the archive
// file system, with its settings as they stand.
AssetPresence gameAssetsIn(const std::string& folder);

// Makes the game's folder the working directory: the folder it started in when its data/ holds
// every asset, else `programFolder` when that one's does; failing both, the one that holds some
// (the start folder first), where each missing asset is reported as it fails to load. False when
// neither holds any: the working directory stays, and `report` names both folders.
bool enterGameFolder(const std::string& programFolder, std::string& report);
