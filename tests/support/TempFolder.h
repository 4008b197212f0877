#pragma once
// A fresh temporary folder that a test works in: created, made the current
// directory, and removed with everything in it at the end. Each test runs in a
// process of its own, so changing the current directory is safe.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/FileBytes.h"

class TempFolder {
public:
    // What the folder holds from the start: nothing, or the game's data folders.
    enum Layout { Empty, DataFolder, DataAndReplayFolders };

    explicit TempFolder(Layout layout = Empty) {
        namespace fs = std::filesystem;
        previous_ = fs::current_path();
        std::random_device random;
        do {
            path_ = fs::temp_directory_path() /
                    ("tilefall-test-" + std::to_string(random()) + std::to_string(random()));
        } while (!fs::create_directory(path_));
        fs::current_path(path_);
        if (layout != Empty) fs::create_directory("data");
        if (layout == DataAndReplayFolders) fs::create_directory("data/replay");
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Makes a folder (and its parents) below the temporary folder.
    void makeFolder(const std::string& relative) const {
        std::filesystem::create_directories(path_ / relative);
    }

    // Every path under the folder, relative to it, sorted.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
            names.push_back(std::filesystem::relative(entry.path(), path_).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
