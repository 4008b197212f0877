// The game folder's lock, on the data folder of the folder a test makes its working directory: one
// holder at a time, whoever made what lies there and whatever the data folder lets them write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/FileLock.h"
#include "kit/testing/FileWriteTesting.h"
#include "records/SaveData.h"
#include "records/SaveFileLock.h"
#include "startup/GameFolderLock.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

// A forked child that ends with exit() would run a sanitizer build's leak check there too, on what
// the parent's stack holds; the parent's own check covers all.
static bool inForkedChild = false;
extern "C" int __lsan_is_turned_off() { return inForkedChild ? 1 : 0; }

namespace {

namespace fs = std::filesystem;

void writeGoodSaveFile() {
    SaveData save;
    save.buttonMaskS = 0x4000;
    ASSERT_TRUE(save.resetRanking());
}

// Takes the game folder as a starting copy does, and gives it back.
void holdGameFolder() {
    std::string report;
    EXPECT_TRUE(lockGameFolder(report)) << report;
    unlockGameFolder();
}

// One copy holds the data folder and, where the save file is a link into another folder, that
// folder too, until it gives them back; a copy that finds one held is refused and keeps nothing.
// Taking them makes no file.
TEST(GameFolderLockTest, OneCopyHoldsItsFoldersUntilItGivesThemBack) {
    struct Case {
        const char* what;
        const char* link;  // where data/saves.tss leads; none when null
        const char* held;
    } cases[] = {
        {"a plain save file", nullptr, "./data"},
        {"a save file linked into another folder", "../shared/saves.tss", "shared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder{TempFolder::DataFolder};
        folder.makeFolder("shared");
        if (c.link != nullptr) fs::create_symlink(c.link, saveFilePath);
        const std::vector<std::string> files = folder.listing();
        std::string report;
        ASSERT_TRUE(lockGameFolder(report)) << report;
        EXPECT_EQ(folder.listing(), files);
        // Another copy opens the folder anew, as another process does.
        FileLock other;
        EXPECT_EQ(other.acquire(c.held), FileLockResult::HeldByAnother);
        unlockGameFolder();
        ASSERT_EQ(other.acquire(c.held), FileLockResult::Held);
        EXPECT_FALSE(lockGameFolder(report));
        EXPECT_EQ(report, "another copy of the game is already running; this one ends.");
        FileLock dataFolder;
        EXPECT_EQ(dataFolder.acquire("./data"), c.held == std::string("./data")
                                                    ? FileLockResult::HeldByAnother
                                                    : FileLockResult::Held);
        dataFolder.release();
        other.release();
        EXPECT_TRUE(lockGameFolder(report));
        unlockGameFolder();
    }
}

// Another user takes the lock on a data folder that it may only read, also beside files that a
// player with the umask 077 left there; one that it may not read at all tells nothing, and the
// game ends and says why.
TEST(GameFolderLockTest, EveryUserWhoCanReadTheDataFolderTakesTheLock) {
    struct Case {
        const char* what;
        fs::perms dataMode;
        bool start;
        const char* report;
    } cases[] = {
        {"a data folder it may only read", fs::perms(0555), true, ""},
        {"a data folder it may not read", fs::perms(0311), false,
         "the data folder ./data cannot be locked (Permission denied), so another copy of the "
         "game might be running; this one ends."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder{TempFolder::DataFolder};
        fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
        writeBytes("data/.tilefall.lock", {});
        fs::permissions("data/.tilefall.lock", fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions("data", c.dataMode);
        const int answer = runAsOrdinaryUser([&c] {
            std::string report;
            const bool start = lockGameFolder(report);
            return start == c.start && report == c.report ? 0 : 1;
        });
        fs::permissions("data", fs::perms(0755));
        EXPECT_EQ(answer, 0);
    }
}

// Only names that carry the marker of the game's own temporary files go; a player's copies
// beside the files, whatever their names, stay.
TEST(GameFolderLockTest, TheHolderRemovesWritesThatAKillCut) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    writeGoodSaveFile();
    for (const char* name :
         {"data/saves.tss.tilefall-tmp-a1B2c3", "data/replay/00042.dat.tilefall-tmp-Zz9Yy8",
          "data/replay/32767.dat.tilefall-tmp-000000",
          "data/saves.tss.damaged-1.tilefall-tmp-x1y2z3",
          "data/saves.tss.damaged-12.tilefall-tmp-q9W8e7", "data/saves.tss.damaged-1",
          "data/replay/00042.dat", "data/saves.tss.bak", "data/saves.tss.backup",
          "data/saves.tss.a1B2c3", "data/replay/12627.dat.backup", "data/replay/00042.dat.Zz9Yy8",
          "data/replay/notes.dat.abcdef", "data/other",
          // Temporary names of the player's own copies, which only look like the game's.
          "data/saves.tss.damaged-1x.tilefall-tmp-abcdef",
          "data/saves.tss.damaged-1.bak.tilefall-tmp-abcdef",
          "data/saves.tss.damaged-3 copy.tilefall-tmp-abcdef",
          "data/saves.tss.damaged-.tilefall-tmp-abcdef"}) {
        writeBytes(name, {1});
    }
    holdGameFolder();
    EXPECT_EQ(folder.listing(), (std::vector<std::string>{
                                    "data",
                                    "data/other",
                                    "data/replay",
                                    "data/replay/00042.dat",
                                    "data/replay/00042.dat.Zz9Yy8",
                                    "data/replay/12627.dat.backup",
                                    "data/replay/notes.dat.abcdef",
                                    "data/saves.tss",
                                    "data/saves.tss.a1B2c3",
                                    "data/saves.tss.backup",
                                    "data/saves.tss.bak",
                                    "data/saves.tss.damaged-.tilefall-tmp-abcdef",
                                    "data/saves.tss.damaged-1",
                                    "data/saves.tss.damaged-1.bak.tilefall-tmp-abcdef",
                                    "data/saves.tss.damaged-1x.tilefall-tmp-abcdef",
                                    "data/saves.tss.damaged-3 copy.tilefall-tmp-abcdef",
                                }));
}

// A save file reached through a link is written beside the link's end: the leftovers of a cut
// write there go too, and only they.
TEST(GameFolderLockTest, TheHolderRemovesCutWritesBesideTheLinksEnd) {
    TempFolder folder(TempFolder::DataAndReplayFolders);
    folder.makeFolder("elsewhere");
    writeGoodSaveFile();
    fs::rename(saveFilePath, "elsewhere/real.tss");
    fs::create_symlink("../elsewhere/real.tss", saveFilePath);
    for (const char* name : {"elsewhere/real.tss.tilefall-tmp-a1B2c3", "elsewhere/real.tss.backup",
                             "elsewhere/real.tss.tilefall-tmp-a1B2c3d", "elsewhere/other"})
        writeBytes(name, {1});
    holdGameFolder();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("elsewhere"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other", "real.tss", "real.tss.backup",
                                               "real.tss.tilefall-tmp-a1B2c3d"}));
    EXPECT_TRUE(fs::is_symlink(saveFilePath));
}

// What must not start says why: a data folder that is not there, that no lock can be taken on, or
// on NFS whose lock file is not a regular file; where the file system locks a folder through its
// lock file (NFS), the lock still keeps a second copy off; and a save file linked into a missing
// folder, where nothing can be written, stops nothing.
TEST(GameFolderLockTest, AFolderThatCannotBeLockedIsNeverPlayed) {
    const std::string tail = "), so another copy of the game might be running; this one ends.";
    struct Case {
        const char* what;
        TempFolder::Layout layout;
        void (*prepare)();
        bool start;
        std::string report;
    } cases[] = {
        {"no data folder", TempFolder::Empty, [] {}, false,
         "the data folder ./data cannot be locked (No such file or directory" + tail},
        {"a file system without locks", TempFolder::DataFolder, [] { refuseFileLocks(ENOLCK); },
         false, "the data folder ./data cannot be locked (No locks available" + tail},
        {"NFS", TempFolder::DataFolder, answerFileLocksAsNfs, true, ""},
        {"NFS, a link in the lock file's place", TempFolder::DataFolder,
         [] {
             answerFileLocksAsNfs();
             fs::create_symlink("../elsewhere", fs::path("data") / folderLockFileName);
         },
         false,
         "the data folder ./data cannot be locked (its lock file .tilefall.lock is not a regular "
         "file" +
             tail},
        {"a save file linked into a missing folder", TempFolder::DataFolder,
         [] { fs::create_symlink("../missing/saves.tss", saveFilePath); }, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder{c.layout};
        const FileWriteHooksScope hooks;
        c.prepare();
        std::string report;
        EXPECT_EQ(lockGameFolder(report), c.start);
        EXPECT_EQ(report, c.report);
        if (!c.start) continue;
        FileLock other;
        EXPECT_EQ(other.acquire("./data"), FileLockResult::HeldByAnother);
        unlockGameFolder();
        EXPECT_EQ(other.acquire("./data"), FileLockResult::Held);
    }
}

// A child forked while the game runs may end with exit(), which runs the locks' destructors there
// too: the folders stay locked for the parent, on a local file system and on NFS alike.
TEST(GameFolderLockTest, AForkedChildsExitLeavesTheFoldersLocked) {
    for (void (*answer)() : {+[] {}, answerFileLocksAsNfs}) {
        TempFolder folder{TempFolder::DataFolder};
        folder.makeFolder("shared");
        fs::create_symlink("../shared/saves.tss", saveFilePath);
        const FileWriteHooksScope hooks;
        answer();
        std::string report;
        ASSERT_TRUE(lockGameFolder(report)) << report;
        const pid_t child = forkChildThatExits([] { inForkedChild = true; });
        ASSERT_GT(child, 0);
        EXPECT_EQ(awaitChild(child), "");
        for (const char* held : {"./data", "shared"}) {
            SCOPED_TRACE(held);
            FileLock other;
            EXPECT_EQ(other.acquire(held), FileLockResult::HeldByAnother);
        }
        unlockGameFolder();
    }
}

// A save file linked to the data folder itself: the folder is not locked twice, and no lock of
// the copy's own is waited for.
TEST(GameFolderLockTest, ASaveFileLinkedToTheDataFolderWaitsForNoLock) {
    TempFolder folder{TempFolder::DataAndReplayFolders};
    fs::create_symlink(".", saveFilePath);
    const FileWriteHooksScope hooks;
    limitFileLockWaits(0);
    watchFileLocks();
    std::string report;
    ASSERT_TRUE(lockGameFolder(report)) << report;
    {
        const SaveFileLock lock;
        EXPECT_FALSE(lock.refused());
    }
    SaveData game;
    game.insertResult(100, 1, 1, 1, {1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(game.lastSaveWritten());
    EXPECT_EQ(fileLockRefusals(), 0);
    unlockGameFolder();
}

}  // namespace
