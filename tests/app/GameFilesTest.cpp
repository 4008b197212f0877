// The whole program against the files it finds: the folder it is started in, files that are no
// files (named pipes), huge and damaged assets, and no assets at all. Runs GameHarness, which
// starts the game as the program does, from a folder of this test's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveKey.h"
#include "records/ReplayDataStream.h"
#include "records/SaveData.h"
#include "support/ArchiveWriter.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TextCount.h"

namespace {

namespace fs = std::filesystem;

fs::path generatedAssets() { return runFolder() / "data" / "data0"; }

// Runs `program` with `arguments` in `folder`.
ProgramRun runIn(const fs::path& folder, const fs::path& program,
                 const std::vector<std::string>& arguments) {
    std::string command =
        "cd '" + folder.string() + "' && '" + fs::absolute(program).string() + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    return runCommand(command);
}

// The harness as an installed program: a copy of it in `folder` (copied, so that the program's own
// folder is that one and not the build's run folder).
fs::path installHarness(const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(runFolder() / "GameHarness", folder / "GameHarness");
    return folder / "GameHarness";
}

// A data/ folder below `folder` with the generated assets linked in file by file (so that single
// files can be replaced) and an empty replay folder.
void linkAssetsFileByFile(const fs::path& folder) {
    fs::create_directories(folder / "data" / "replay");
    for (const auto& entry : fs::recursive_directory_iterator(generatedAssets())) {
        const fs::path target =
            folder / "data" / "data0" / fs::relative(entry.path(), generatedAssets());
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::create_symlink(entry.path(), target);
        }
    }
}

// The generated assets packed into data/data0.dt, the archive that stands for data/data0.
void writeAssetArchive(const fs::path& folder) {
    fs::create_directories(folder / "data" / "replay");
    ArchiveWriter writer;
    for (const auto& entry : fs::recursive_directory_iterator(generatedAssets())) {
        if (entry.is_regular_file())
            writer.addFile(fs::relative(entry.path(), generatedAssets()).string(),
                           readBytes(entry.path().string()));
    }
    writer.writeTo((folder / "data" / "data0.dt").string(),
                   ArchiveKey::derive(GameArchiveKeyString).bytes);
}

// Replaces a linked asset with a sparse file of `size` bytes that starts like the real one.
void makeHuge(const fs::path& asset, uintmax_t size) {
    std::vector<uint8_t> start = readBytes(asset.string());
    start.resize(4096);
    fs::remove(asset);
    writeBytes(asset.string(), start);
    fs::resize_file(asset, size);
}

void makePipe(const fs::path& path) {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

const std::vector<std::string> noLines;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What the game wrote to Log.txt in `folder`; "(no log)" where it wrote none.
std::string logIn(const fs::path& folder) {
    const fs::path log = folder / "Log.txt";
    if (!fs::exists(log)) return "(no log)";
    const std::vector<uint8_t> bytes = readBytes(log.string());
    return std::string(bytes.begin(), bytes.end());
}

// The save file in the current folder ranks a game that scored, and that game's replay is there.
void expectGameRankedWithItsReplay() {
    SaveData after;
    ASSERT_EQ(after.load(), LoadOk);
    EXPECT_GT(after.entries[0].score, 0);
    EXPECT_TRUE(fs::exists(replayFilePath(after.entries[0].replayNumber)));
}

std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    return names;
}

class GameFilesTest : public ::testing::Test {
protected:
    TempFolder folder;
};

// Started from a folder without the game's data (as a desktop launcher starts it), or with only
// part of it, the game plays from its own folder when that holds all of it, and keeps its save file
// there; with its data in neither folder it says so and ends with a failure.
TEST_F(GameFilesTest, FindsItsDataInTheWorkingDirectoryOrBesideTheProgram) {
    struct Case {
        const char* name;
        std::function<void()> prepareWorkingDirectory;
        bool assetsBesideProgram;
        const char* saveFolder;  // null: the game must not start
    } cases[] = {
        {"an empty working directory", [] {}, true, "install"},
        {"an unrelated data folder in the working directory",
         [] { fs::create_directories("start/data"); }, true, "install"},
        {"an empty asset folder in the working directory",
         [] { fs::create_directories("start/data/data0"); }, true, "install"},
        {"an asset missing in the working directory",
         [] {
             linkAssetsFileByFile("start");
             fs::remove("start/data/data0/imgs/bk.png");
         },
         true, "install"},
        {"the assets in the working directory", [] { linkAssetsFileByFile("start"); }, true,
         "start"},
        {"an archive of the assets in the working directory", [] { writeAssetArchive("start"); },
         true, "start"},
        {"the assets in the working directory only", [] { linkAssetsFileByFile("start"); }, false,
         "start"},
        {"no assets anywhere", [] {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories("start");
        c.prepareWorkingDirectory();
        const fs::path program = installHarness("install");
        if (c.assetsBesideProgram) linkAssetsFileByFile("install");
        const std::vector<std::string> startListing = listing("start");

        ProgramRun run = runIn("start", program, {"--frames", "5"});
        if (c.saveFolder != nullptr) {
            EXPECT_EQ(run.exitCode, 0) << run.errors;
            EXPECT_FALSE(contains(run.errors, "could not be loaded")) << run.errors;
            EXPECT_TRUE(fs::is_regular_file(fs::path(c.saveFolder) / saveFilePath)) << run.errors;
            if (std::string(c.saveFolder) != "start") {
                EXPECT_EQ(listing("start"), startListing);
            }
        } else {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_TRUE(contains(run.errors, "The game's data was not found")) << run.errors;
            EXPECT_TRUE(contains(run.errors, fs::absolute("start").string())) << run.errors;
            EXPECT_TRUE(contains(run.errors, fs::absolute("install").string())) << run.errors;
            EXPECT_EQ(listing("start"), startListing);
            EXPECT_EQ(listing("install"), std::vector<std::string>{"GameHarness"});
        }
        fs::remove_all("start");
        fs::remove_all("install");
    }
}

// The game itself, with its data in neither folder, headless or with no screen at all: the box
// that it cannot show is not said again on standard error, where each line of the message
// carries the program's name once. With "debug" the same lines go to Log.txt in the folder that
// it stays in, the start folder; without it nothing is written there.
TEST_F(GameFilesTest, NoDataAnywhereIsSaidOnceWithTheProgramsNameOnEveryLine) {
    fs::create_directories("start");
    fs::create_directories("install");
    fs::copy_file(runFolder() / "Tilefall2", "install/Tilefall2");
    for (const std::string screen :
         {"SDL_VIDEODRIVER=dummy", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"}) {
        for (const std::string word : {"", "debug"}) {
            SCOPED_TRACE(screen + " " + word);
            const ProgramRun run =
                runCommand("cd start && env " + screen + " ../install/Tilefall2 " + word);
            EXPECT_EQ(run.exitCode, 255) << run.errors;
            EXPECT_EQ(misnamedOrRepeatedLines(run.errors, "Tilefall2"), noLines) << run.errors;
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 5) << run.errors;
            EXPECT_TRUE(contains(run.errors, "Tilefall2: The game's data was not found.\n"))
                << run.errors;
            EXPECT_TRUE(
                contains(run.errors, "Tilefall2:   " + fs::absolute("start").string() + "\n"))
                << run.errors;
            EXPECT_TRUE(contains(run.errors, "Tilefall2:   " + fs::absolute("install").string()))
                << run.errors;
            if (word == "debug") {
                EXPECT_EQ(listing("start"), std::vector<std::string>{"Log.txt"});
                EXPECT_EQ(logIn("start"), run.errors);
                fs::remove("start/Log.txt");
            } else {
                EXPECT_TRUE(fs::is_empty("start"));
            }
        }
    }
}

// A named pipe where the archive search looks for an archive is no archive, and one in place of
// the save file is no save file: the game starts without waiting and reads its assets from their
// folder.
TEST_F(GameFilesTest, PipesAreNeverWaitedFor) {
    for (const char* pipe : {"data.dt", "data/data0.dt", "data/data0/imgs.dt", "data/saves.tss"}) {
        SCOPED_TRACE(pipe);
        fs::create_directories("start");
        linkAssetsFileByFile("start");
        makePipe(fs::path("start") / pipe);
        ProgramRun run = runIn("start", runFolder() / "GameHarness", {"--frames", "5"});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_FALSE(contains(run.errors, "could not be loaded")) << run.errors;
        fs::remove_all("start");
    }
}

// Each asset that is missing, damaged, huge or no file at all gets its line on standard error,
// once and beginning with the program's name, and the game plays on without it. A huge file is
// refused before it is read: the program's peak memory stays far below the files' size.
TEST_F(GameFilesTest, EachAssetThatCannotLoadIsNamedAndTheGameGoesOn) {
    constexpr uintmax_t huge = uintmax_t{1} << 30;
    struct Case {
        const char* asset;
        std::function<void(const fs::path&)> spoil;
        const char* reason;
    } cases[] = {
        {"imgs/bk.png", [](const fs::path& p) { fs::remove(p); }, "missing"},
        {"imgs/status.png",
         [](const fs::path& p) {
             fs::remove(p);
             writeBytes(p.string(), {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'});
         },
         "not a PNG"},
        {"imgs/title.png", [](const fs::path& p) { makeHuge(p, huge); }, "16 MiB"},
        {"bgm/01.ogg", [](const fs::path& p) { makePipe(p); }, "not a regular file"},
        {"bgm/02.ogg", [](const fs::path& p) { makeHuge(p, huge); }, "16 MiB"},
        {"se/03.wav", [](const fs::path& p) { makeHuge(p, huge); }, "16 MiB"},
    };
    linkAssetsFileByFile(".");
    for (const Case& c : cases) c.spoil(fs::path("data/data0") / c.asset);

    // The program beside these assets, so that no complete set elsewhere stands in for them.
    ProgramRun run = runIn(".", installHarness("."), {"--frames", "30"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        const std::string path = std::string("./data/data0/") + c.asset;
        size_t line = run.errors.find(path);
        ASSERT_NE(line, std::string::npos) << run.errors;
        const std::string text = run.errors.substr(line, run.errors.find('\n', line) - line);
        EXPECT_TRUE(contains(text, c.reason)) << text;
    }
    EXPECT_EQ(misnamedOrRepeatedLines(run.errors, "Tilefall2"), noLines) << run.errors;
    EXPECT_FALSE(contains(run.errors, "blocks.png")) << run.errors;
    EXPECT_FALSE(contains(run.errors, "05.ogg")) << run.errors;
    // Without the word "debug" the errors go to standard error only.
    EXPECT_FALSE(fs::exists("Log.txt"));

    rusage children{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(children.ru_maxrss, 300L * 1024) << "kilobytes at the peak";
}

// A game that starts while the key tool writes the save file waits for that write before it
// clears away what cut writes left: the tool's new file beside the save file is none of them. A
// tool that keeps writing past the wait (here a wait of none) leaves its new file, and the game
// plays on. The test stands in for the tool, holding the save file's lock as the tool does.
TEST_F(GameFilesTest, AStartWhileTheKeyToolWritesLeavesItsNewFile) {
    linkAssetsFileByFile(folder.path());
    SaveData before;
    ASSERT_TRUE(before.save());
    const std::vector<uint8_t> beforeBytes = readBytes(saveFilePath);
    const std::string toolsNewFile = std::string(saveFilePath) + ".tilefall-tmp-k3Y9zQ";
    writeBytes(toolsNewFile, {1, 2, 3});
    const int held = ::open(saveFilePath, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const ProgramRun run =
        runIn(folder.path(), runFolder() / "GameHarness", {"--lock-wait", "0", "--frames", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(fs::exists(toolsNewFile));
    EXPECT_EQ(readBytes(saveFilePath), beforeBytes);
    ::close(held);
}

// A key tool that keeps the save file locked past the wait while a whole game ends: the game
// says the ranking is not saved, takes its replay away again, and leaves every file the player
// had as it was; at the next start, with the lock gone, the next game is ranked and saved.
TEST_F(GameFilesTest, AWriteRefusedForAHeldLockLosesNothingOnDisk) {
    linkAssetsFileByFile(folder.path());
    SaveData before;
    ASSERT_TRUE(before.save());
    const std::vector<uint8_t> beforeBytes = readBytes(saveFilePath);
    const std::string playersCopy = std::string(saveFilePath) + ".backup";
    writeBytes(playersCopy, beforeBytes);
    const std::vector<std::string> oneGame = {"--lock-wait",       "0", "--autoplay", "1",
                                              "--idle-from-level", "2"};
    {
        const int held = ::open(saveFilePath, O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        const ProgramRun refused = runIn(folder.path(), runFolder() / "GameHarness", oneGame);
        ::close(held);
        EXPECT_EQ(refused.exitCode, 0) << refused.errors;
        EXPECT_TRUE(contains(refused.errors,
                             "Tilefall2: writing the save file ./data/saves.tss "
                             "failed; the ranking is not saved.\n"))
            << refused.errors;
        EXPECT_EQ(readBytes(saveFilePath), beforeBytes);
        EXPECT_TRUE(fs::is_empty(replayFolderPath));
    }
    const ProgramRun next = runIn(folder.path(), runFolder() / "GameHarness", oneGame);
    EXPECT_EQ(next.exitCode, 0) << next.errors;
    expectGameRankedWithItsReplay();
    EXPECT_EQ(readBytes(playersCopy), beforeBytes);
}

// On NFS, where the game folder is locked through its lock file, a whole game is ranked and saved
// with its replay.
TEST_F(GameFilesTest, AWholeGameOnNfsIsRankedWithItsReplay) {
    linkAssetsFileByFile(folder.path());
    const ProgramRun run = runIn(folder.path(), runFolder() / "GameHarness",
                                 {"--nfs-locks", "--autoplay", "1", "--idle-from-level", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(fs::is_regular_file("data/.tilefall.lock"));
    expectGameRankedWithItsReplay();
}

// A whole game with no screen, in debug mode: what the game says of the save file at the start
// and at the game's end is said once, each line after the program's name once, and the same lines
// go to Log.txt. A save file that cannot be written is told by its line alone: the box that no
// screen shows adds nothing.
TEST_F(GameFilesTest, WhatAGameSaysOfItsFilesIsSaidOnceNamedAndLoggedInDebugMode) {
    struct Case {
        const char* what;
        std::function<void()> prepare;  // in the game's folder
        std::string said;
    } cases[] = {
        {"a save file that cannot be written",
         [] {
             ASSERT_TRUE(SaveData().save());
             fs::permissions(saveFilePath, fs::perms::owner_read | fs::perms::group_read |
                                               fs::perms::others_read);
         },
         "Tilefall2: writing the save file ./data/saves.tss failed; the ranking is not saved.\n"},
        {"a damaged save file",
         [] {
             writeBytes(saveFilePath, {'X', 'S', 'S'});
         },
         "Tilefall2: ファイルエラー: セーブファイルの読み込みに失敗しました。\n"
         "Tilefall2: データが破損しています。\n"
         "Tilefall2: the save file ./data/saves.tss was damaged; its old bytes are kept in "
         "./data/saves.tss.damaged-1.\n"},
    };
    const std::vector<std::string> oneGame = {"--debug", "--autoplay", "1", "--idle-from-level",
                                              "2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path game = folder.path() / c.what;
        linkAssetsFileByFile(game);
        fs::current_path(game);
        c.prepare();
        fs::current_path(folder.path());
        const ProgramRun run = runIn(game, runFolder() / "GameHarness", oneGame);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, c.said);
        EXPECT_EQ(logIn(game), c.said);
    }
}

}  // namespace
