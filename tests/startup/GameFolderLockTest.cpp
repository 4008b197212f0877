// The game folder's lock, in the folder a test makes its working directory: one holder at a time,
// and a data folder that cannot be written lets the game play on unlocked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/FileLock.h"
#include "startup/GameFolderLock.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(GameFolderLockTest, OneCopyHoldsTheFolderUntilItGivesItBack) {
    TempFolder folder{TempFolder::DataFolder};
    std::string report;
    ASSERT_TRUE(lockGameFolder(report));
    EXPECT_EQ(report, "");
    EXPECT_TRUE(fs::is_regular_file(gameFolderLockPath));
    // Another copy opens the file anew, as another process does.
    FileLock other;
    EXPECT_EQ(other.acquire(gameFolderLockPath), FileLockResult::HeldByAnother);
    unlockGameFolder();
    ASSERT_EQ(other.acquire(gameFolderLockPath), FileLockResult::Held);
    EXPECT_FALSE(lockGameFolder(report));
    EXPECT_EQ(report, "another copy of the game is already running; this one ends.");
    other.release();
    EXPECT_TRUE(lockGameFolder(report));
    unlockGameFolder();
}

TEST(GameFolderLockTest, ADataFolderThatCannotBeWrittenPlaysOnAndSaysSo) {
    TempFolder folder{TempFolder::DataFolder};
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    handToOrdinaryUser("data");
    fs::permissions("data", fs::perms::owner_read | fs::perms::owner_exec);
    const int answer = runAsOrdinaryUser([] {
        std::string report;
        const bool start = lockGameFolder(report);
        const std::string expected =
            "the lock file ./data/.tilefall.lock cannot be made (Permission denied): the data "
            "folder cannot be written, so this copy plays on unlocked and can save no ranking "
            "there.";
        return start && report == expected ? 0 : 1;
    });
    fs::permissions("data", fs::perms::owner_all);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(fs::exists(gameFolderLockPath));
}

}  // namespace
