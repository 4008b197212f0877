// The kit's exclusive file lock, against other holders, other users and folders it cannot write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kit/FileLock.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace {

constexpr const char* lockName = "data/lock";

TEST(FileLockTest, OneHolderAtATimeAndTheFileIsMadeForEveryone) {
    TempFolder folder{TempFolder::DataFolder};
    const mode_t oldMask = ::umask(022);
    FileLock first, second;
    EXPECT_EQ(first.acquire(lockName), FileLockResult::Held);
    EXPECT_TRUE(first.held());
    EXPECT_EQ(second.acquire(lockName), FileLockResult::HeldByAnother);
    EXPECT_FALSE(second.held());
    // Another process is refused as another open in this one is.
    EXPECT_EQ(runAsOrdinaryUser([] {
                  FileLock other;
                  return static_cast<int>(other.acquire(lockName));
              }),
              static_cast<int>(FileLockResult::HeldByAnother));
    first.release();
    EXPECT_EQ(second.acquire(lockName), FileLockResult::Held);
    struct stat info {};
    ASSERT_EQ(::stat(lockName, &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    ::umask(oldMask);
}

// Another user's lock file that this one may only read locks all the same; a file that cannot be
// opened at all, or a missing one in a folder that cannot be written, cannot be locked, and the
// answer tells the two apart.
TEST(FileLockTest, WhatAnotherUserCanLock) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        FileLockResult result;
    } cases[] = {
        {"a file it may only read",
         [] {
             std::ofstream(lockName).put('\0');
             ::chmod(lockName, 0444);
         },
         FileLockResult::Held},
        {"a file it may not open",
         [] {
             std::ofstream(lockName).put('\0');
             ::chmod(lockName, 0);
         },
         FileLockResult::Failed},
        {"a missing file in a folder it may not write", [] { ::chmod("data", 0555); },
         FileLockResult::CannotMake},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder{TempFolder::DataFolder};
        c.prepare();
        EXPECT_EQ(runAsOrdinaryUser([] {
                      FileLock lock;
                      const FileLockResult result = lock.acquire(lockName);
                      // The reason is the system's word for what failed.
                      const bool reason = result == FileLockResult::Held ||
                                          lock.failureReason() == "Permission denied";
                      return reason ? static_cast<int>(result) : 100;
                  }),
                  static_cast<int>(c.result));
        ::chmod("data", 0755);
    }
}

}  // namespace
