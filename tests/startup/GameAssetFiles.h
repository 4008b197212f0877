#pragma once
// Stand-ins for the game's asset files, named as the shared table names them: enough for a test of
// which folder holds the game's data, which opens the files but reads none.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/AssetLayout.h"

// Every picture sheet and sound file, relative to data/data0/.
inline std::vector<std::string> gameAssetFiles() {
    return {layout::assetFiles.begin(), layout::assetFiles.end()};
}

// Writes each of `files` below `folder`/data/data0/.
inline void writeGameAssetFiles(const std::filesystem::path& folder,
                                const std::vector<std::string>& files = gameAssetFiles()) {
    for (const std::string& file : files) {
        const std::filesystem::path path = folder / "data" / "data0" / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << file;
    }
}
