// The game folder's lock, on the data folder of the folder a test makes its working directory: one
// holder at a time, whoever made what lies there and whatever the data folder lets them write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/FileLock.h"
#include "startup/GameFolderLock.h"
#include "support/FileBytes.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(GameFolderLockTest, OneCopyHoldsTheFolderUntilItGivesItBack) {
    TempFolder folder{TempFolder::DataFolder};
    std::string report;
    ASSERT_TRUE(lockGameFolder(report));
    EXPECT_EQ(report, "");
    // It makes no file: there is nothing to remove while it is held.
    EXPECT_TRUE(fs::is_empty("data"));
    // Another copy opens the folder anew, as another process does.
    FileLock other;
    EXPECT_EQ(other.acquire("./data"), FileLockResult::HeldByAnother);
    unlockGameFolder();
    ASSERT_EQ(other.acquire("./data"), FileLockResult::Held);
    EXPECT_FALSE(lockGameFolder(report));
    EXPECT_EQ(report, "another copy of the game is already running; this one ends.");
    other.release();
    EXPECT_TRUE(lockGameFolder(report));
    unlockGameFolder();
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

}  // namespace
