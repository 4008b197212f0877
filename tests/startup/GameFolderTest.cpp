// Which folder the game plays in, and the key-configuration tool works in: the one it starts in or
// the one beside the program, by how much of the game's assets their data/ holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "startup/GameFolder.h"
#include "support/ArchiveWriter.h"
#include "support/TempFolder.h"
#include "tests/startup/GameAssetFiles.h"

namespace {

namespace fs = std::filesystem;

// What a folder's data/ holds.
enum class Data {
    // Nothing: the folder itself exists, but it holds no data/.
    Nothing,
    EmptyAssetFolder,
    EveryFile,
    // AllButOneFile drops the first name of the shared list and OneFile keeps only the last one,
    // so with more than one name the two sets share no file.
    AllButOneFile,
    OneFile,
    Archive,
    // An archive that lacks one file stands for the folder, even one that holds every file.
    ArchiveLackingOneBesideEveryFile,
};

// Both AllButOneFile and the lacking archive use this, so the same file is missing in each.
std::vector<std::string> allButFirst() {
    std::vector<std::string> files = gameAssetFiles();
    files.erase(files.begin());
    return files;
}

// Each file's content is its own name. The key is derived from the game's key string.
void writeArchive(const fs::path& folder, const std::vector<std::string>& files) {
    ArchiveWriter writer;
    for (const std::string& file : files) writer.addFile(file, file);
    fs::create_directories(folder / "data");
    writer.writeTo((folder / "data" / "data0.dt").string(),
                   ArchiveKey::derive(GameArchiveKeyString).bytes);
}

void prepare(const fs::path& folder, Data data) {
    // The folder is made even for Nothing, so a test can change into it or name it as the program
    // folder.
    fs::create_directories(folder);
    switch (data) {
        case Data::Nothing:
            break;
        case Data::EmptyAssetFolder:
            fs::create_directories(folder / "data" / "data0");
            break;
        case Data::EveryFile:
            writeGameAssetFiles(folder);
            break;
        case Data::AllButOneFile:
            writeGameAssetFiles(folder, allButFirst());
            break;
        case Data::OneFile:
            writeGameAssetFiles(folder, {gameAssetFiles().back()});
            break;
        case Data::Archive:
            writeArchive(folder, gameAssetFiles());
            break;
        case Data::ArchiveLackingOneBesideEveryFile:
            // Loose files go down first and the archive beside them, so data/ holds every file
            // next to an archive lacking the first one.
            writeGameAssetFiles(folder);
            writeArchive(folder, allButFirst());
            break;
    }
}

class GameFolderTest : public ::testing::Test {
protected:
    // Every test starts with the game's archive settings and ends with the archive file system
    // reset, so no opened archive carries over to the next test.
    void SetUp() override { applyGameArchiveSettings(); }
    void TearDown() override { ArchiveFileSystem::reset(); }
    TempFolder folder;
};

TEST_F(GameFolderTest, TheStartFolderCountsOnlyWhenItHoldsEveryAssetOrTheProgramFolderHoldsLess) {
    struct Case {
        const char* name;
        Data start;
        Data program;
        const char* chosen;  // "start", "program", or null: neither, and a report
    } cases[] = {
        {"every file in both", Data::EveryFile, Data::EveryFile, "start"},
        {"an archive here", Data::Archive, Data::EveryFile, "start"},
        {"an empty asset folder here", Data::EmptyAssetFolder, Data::EveryFile, "program"},
        {"a file missing here", Data::AllButOneFile, Data::EveryFile, "program"},
        {"an archive lacking a file here", Data::ArchiveLackingOneBesideEveryFile, Data::EveryFile,
         "program"},
        {"an archive beside the program", Data::EmptyAssetFolder, Data::Archive, "program"},
        {"a file missing here, nothing beside", Data::AllButOneFile, Data::Nothing, "start"},
        {"a file missing here, one file beside", Data::AllButOneFile, Data::OneFile, "start"},
        {"nothing here, one file beside", Data::Nothing, Data::OneFile, "program"},
        {"an empty asset folder in both", Data::EmptyAssetFolder, Data::EmptyAssetFolder, nullptr},
        {"nothing anywhere", Data::Nothing, Data::Nothing, nullptr},
    };
    // The working directory moves in each case, so the root is captured once and each case returns
    // to it.
    const fs::path root = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(root / "start", c.start);
        prepare(root / "program", c.program);
        // The start folder is given only as the working directory; the program folder is the
        // string argument below.
        fs::current_path(root / "start");

        std::string report;
        const bool found = enterGameFolder((root / "program").string() + "/", report);
        EXPECT_EQ(found, c.chosen != nullptr);
        // On success the working directory becomes the chosen folder; when nothing is found it
        // stays in start.
        EXPECT_EQ(fs::current_path(), root / (c.chosen != nullptr ? c.chosen : "start"));
        if (c.chosen == nullptr) {
            // The failure report is checked for its heading, what it looks for, and both folder
            // paths.
            EXPECT_NE(report.find("The game's data was not found"), std::string::npos) << report;
            EXPECT_NE(report.find("looks for data/data0/ (or the archive data/data0.dt)\n"),
                      std::string::npos)
                << report;
            EXPECT_NE(report.find((root / "start").string()), std::string::npos) << report;
            EXPECT_NE(report.find((root / "program").string()), std::string::npos) << report;
        } else {
            EXPECT_EQ(report, "");
        }

        // Leave start before removing it, so the next case builds both folders from nothing.
        fs::current_path(root);
        fs::remove_all("start");
        fs::remove_all("program");
        // A new archive at an old path must not be taken for the one opened before.
        ArchiveFileSystem::reset();
        // Reapplied after the reset, as SetUp does.
        applyGameArchiveSettings();
    }
}

// With an empty program-folder string, only the start folder is judged: any asset there is enough,
// and only Nothing fails.
TEST_F(GameFolderTest, WithoutAProgramFolderTheStartFolderServesWhenItHoldsAnyAsset) {
    for (Data start : {Data::EveryFile, Data::AllButOneFile, Data::Nothing}) {
        prepare("start", start);
        fs::current_path("start");
        std::string report;
        EXPECT_EQ(enterGameFolder("", report), start != Data::Nothing);
        if (start == Data::Nothing) {
            // With no program folder given, the report carries "(unknown)".
            EXPECT_NE(report.find("(unknown)"), std::string::npos) << report;
        }
        fs::current_path("..");
        fs::remove_all("start");
    }
}

}  // namespace
