#pragma once
// A fresh temporary folder that is the working directory while the object lives.

#include <filesystem>
#include <random>
#include <string>

class ArchiveTempDir {
public:
    ArchiveTempDir() : previous_(std::filesystem::current_path()) {
        std::random_device random;
        for (;;) {
            path_ = std::filesystem::temp_directory_path() /
                    ("tilefall-archive-" + std::to_string(random()));
            if (std::filesystem::create_directory(path_)) break;
        }
        std::filesystem::current_path(path_);
    }
    ~ArchiveTempDir() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ArchiveTempDir(const ArchiveTempDir&) = delete;
    ArchiveTempDir& operator=(const ArchiveTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Makes a folder (and its parents) below the temporary folder.
    void makeFolder(const std::string& relative) const {
        std::filesystem::create_directories(path_ / relative);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
