// Every generated asset packed into data/data0.dt, with the data0 folder gone,
// loads through the kit's image and sound loaders exactly as from the plain files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "kit/Graphics.h"
#include "kit/Kit.h"
#include "kit/KitLog.h"
#include "kit/testing/KitTesting.h"
#include "kit/testing/SoundTesting.h"
#include "support/ArchiveWriter.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The asset paths as the game asks for them.
std::vector<std::string> gameImagePaths() {
    std::vector<std::string> paths;
    for (const char* name : {"blocks", "bk", "status", "titlebk", "title"})
        paths.push_back(std::string("./data/data0/imgs/") + name + ".png");
    return paths;
}

std::vector<std::string> gameSoundPaths() {
    std::vector<std::string> paths;
    char path[64];
    for (int n = 1; n <= 5; ++n) {
        // Numbers are zero-padded to two digits: n = 1 gives "./data/data0/bgm/01.ogg".
        std::snprintf(path, sizeof path, "./data/data0/bgm/%02d.ogg", n);
        paths.push_back(path);
    }
    for (int n = 1; n <= 10; ++n) {
        std::snprintf(path, sizeof path, "./data/data0/se/%02d.wav", n);
        paths.push_back(path);
    }
    return paths;
}

fs::path generatedAssets() {
    // TILEFALL_RUN_DIR chooses the run folder holding the generated assets; without it "../run" is
    // taken from the working directory.
    const char* run = std::getenv("TILEFALL_RUN_DIR");
    return fs::path(run != nullptr ? run : "../run") / "data" / "data0";
}

// What the kit makes of every asset: each image drawn tile by tile onto a
// coloured back buffer and read back, and the first samples of each sound.
struct LoadedAssets {
    std::vector<std::vector<uint32_t>> imageTiles;
    std::vector<std::vector<int16_t>> soundSamples;
};

// The loops below read each image as a 2 by 2 grid of 640 by 480 tiles covering 1280 by 960, four
// tiles per image.
constexpr int tileWidth = 640;
constexpr int tileHeight = 480;
// The sample buffer holds twice this many int16 values, two per frame.
constexpr size_t sampleFrames = 30000;

// Opens and shuts down a kit session of its own, so it can run once on the plain files and once on
// the archive with nothing cached between.
LoadedAssets loadThroughKit() {
    LoadedAssets loaded;
    // Attached before initKit, so the kit's loaders read through the archive file system in both
    // runs; with no archive present the plain files are served.
    ArchiveFileSystem::attachToKit();
    setLogFileEnabled(0);
    if (initKit() != 0) {
        ADD_FAILURE() << "initKit failed";
        return loaded;
    }
    ArchiveFileSystem::setExtension(GameArchiveExtension);
    ArchiveFileSystem::setUseArchives(GameUseArchives);
    ArchiveFileSystem::setKeyString(GameArchiveKeyString);
    selectDrawTarget(BackBufferTarget);
    holdAudioDevice(true);

    for (const std::string& path : gameImagePaths()) {
        ImageHandle image = loadImageFile(path.c_str(), 0);
        EXPECT_NE(image, -1) << path;
        for (int y = 0; y < 960; y += tileHeight) {
            for (int x = 0; x < 1280; x += tileWidth) {
                // Each tile starts on the same magenta fill, so pixels the image leaves uncovered
                // or transparent read back alike in both runs.
                drawRectangle(0, 0, tileWidth, tileHeight, 0xFF00FF, 1);
                drawImagePart(0, 0, x, y, tileWidth, tileHeight, image, 1, 0);
                std::vector<uint32_t> pixels;
                int width = 0, height = 0;
                readBackBuffer(pixels, width, height);
                loaded.imageTiles.push_back(std::move(pixels));
            }
        }
    }
    for (const std::string& path : gameSoundPaths()) {
        AudioHandle sound = loadSoundFile(path.c_str(), 3, -1);
        EXPECT_NE(sound, -1) << path;
        // Each sound plays alone, so the first sampleFrames frames pulled from the mix are its
        // opening samples; it is halted before the next one starts.
        startSound(sound, PlayOnce, 1);
        std::vector<int16_t> samples(sampleFrames * 2);
        pullMixedFrames(samples.data(), sampleFrames);
        haltSound(sound);
        loaded.soundSamples.push_back(std::move(samples));
    }
    holdAudioDevice(false);
    shutdownKit();
    return loaded;
}

// Each regular file goes in under its path relative to the folder, with forward slashes, as a
// compressed entry.
void packAssets(const fs::path& folder, const std::string& archivePath) {
    ArchiveWriter writer(3);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string inside = fs::relative(entry.path(), folder).generic_string();
        writer.addFile(inside, readBytes(entry.path().string()), true);
    }
    // The key is derived from the same key string loadThroughKit sets, so the archive decodes.
    writer.writeTo(archivePath, ArchiveKey::derive(GameArchiveKeyString).bytes);
}

TEST(ArchiveAssetsThroughKitTest, EveryAssetLoadsFromTheArchiveAloneAsFromThePlainFiles) {
    const fs::path assets = generatedAssets();
    ASSERT_TRUE(fs::exists(assets / "imgs" / "blocks.png")) << "generated assets missing";

    TempFolder folder;
    fs::create_directories("data");
    fs::copy(assets, "data/data0", fs::copy_options::recursive);
    const LoadedAssets plain = loadThroughKit();

    packAssets("data/data0", "data/data0.dt");
    // With the plain folder removed, only data/data0.dt can serve the second load.
    fs::remove_all("data/data0");
    const LoadedAssets archived = loadThroughKit();

    ASSERT_EQ(archived.imageTiles.size(), plain.imageTiles.size());
    for (size_t i = 0; i < plain.imageTiles.size(); ++i)
        EXPECT_TRUE(archived.imageTiles[i] == plain.imageTiles[i]) << "image tile " << i;
    ASSERT_EQ(archived.soundSamples.size(), plain.soundSamples.size());
    for (size_t i = 0; i < plain.soundSamples.size(); ++i) {
        EXPECT_TRUE(archived.soundSamples[i] == plain.soundSamples[i]) << "sound " << i;
        bool audible = false;
        // A silent sound would match trivially, so each one must have at least one nonzero sample.
        for (int16_t sample : plain.soundSamples[i]) audible = audible || sample != 0;
        EXPECT_TRUE(audible) << "sound " << i << " is silent";
    }
}

}  // namespace
