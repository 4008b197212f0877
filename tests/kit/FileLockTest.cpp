// The kit's exclusive lock: one holder at a time, on files and folders, for every user who can read
// them; and the lock on a file that writers replace by renaming a new one over it, which waits for
// its holder and then counts only on the file in place.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/FileLock.h"
#include "kit/testing/FileWriteTesting.h"
#include "support/FileBytes.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* lockName = "data/lock";

// The file and the folder each take one holder at a time: a second open in this process, or
// another process of another user (made ready by `otherProcess`), is refused until the first
// lets go.
void expectOneHolderAtATime(void (*otherProcess)() = [] {}) {
    for (const char* path : {lockName, "data"}) {
        SCOPED_TRACE(path);
        FileLock first, second;
        EXPECT_EQ(first.acquire(path), FileLockResult::Held);
        EXPECT_TRUE(first.holdsLockOn(path));
        EXPECT_EQ(second.acquire(path), FileLockResult::HeldByAnother);
        EXPECT_FALSE(second.held());
        EXPECT_EQ(runAsOrdinaryUser([path, otherProcess] {
                      otherProcess();
                      FileLock other;
                      return static_cast<int>(other.acquire(path));
                  }),
                  static_cast<int>(FileLockResult::HeldByAnother));
        first.release();
        EXPECT_EQ(second.acquire(path), FileLockResult::Held);
    }
}

TEST(FileLockTest, OneHolderAtATimeOfAFileOrAFolder) {
    TempFolder folder{TempFolder::DataFolder};
    const mode_t oldMask = ::umask(022);
    writeBytes(lockName, {});
    expectOneHolderAtATime();
    // A missing file is made where asked, with the mode asked less the umask.
    FileLock made;
    EXPECT_EQ(made.acquireMaking("data/made", 0644), FileLockResult::Held);
    struct stat info {};
    ASSERT_EQ(::stat("data/made", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    ::umask(oldMask);
}

// A lock needs no write permission: what another user may only read, it locks. What it cannot
// open, or what is not there, it cannot, and the answer tells which.
TEST(FileLockTest, WhatAnotherUserCanLock) {
    struct Case {
        const char* name;
        const char* path;
        std::function<void()> prepare;
        FileLockResult result;
        const char* reason;
    } cases[] = {
        {"a file it may only read", lockName,
         [] {
             writeBytes(lockName, {});
             ::chmod(lockName, 0444);
         },
         FileLockResult::Held, ""},
        {"a file made under the umask 077 of its owner, in a folder it may only read", "data",
         [] {
             writeBytes(lockName, {});
             ::chmod(lockName, 0600);
             ::chmod("data", 0555);
         },
         FileLockResult::Held, ""},
        {"a file it may not open", lockName,
         [] {
             writeBytes(lockName, {});
             ::chmod(lockName, 0);
         },
         FileLockResult::CannotOpen, "Permission denied"},
        {"a missing file", lockName, [] {}, FileLockResult::Missing, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder{TempFolder::DataFolder};
        c.prepare();
        EXPECT_EQ(runAsOrdinaryUser([&c] {
                      FileLock lock;
                      const FileLockResult result = lock.acquire(c.path);
                      // The reason is the system's word for what failed.
                      return lock.failureReason() == c.reason ? static_cast<int>(result) : 100;
                  }),
                  static_cast<int>(c.result));
        ::chmod("data", 0755);
    }
}

// A writer that finds the file locked waits for its holder, and then locks the new file that
// the holder renamed over the old one; a holder that stays past the wait is reported.
TEST(FileLockTest, AReplacedFilesLockWaitsForItsHolder) {
    TempFolder folder{TempFolder::DataFolder};
    const FileWriteHooksScope hooks;
    watchFileLocks();
    writeBytes(lockName, {'o', 'l', 'd'});
    FileLock holder;
    ASSERT_EQ(holder.acquireReplacedFile(lockName, 0), FileLockResult::Held);

    FileLock waiter;
    std::atomic<bool> done{false};
    FileLockResult waited = FileLockResult::Missing;
    std::thread writer([&] {
        waited = waiter.acquireReplacedFile(lockName, 600000);
        done = true;
    });
    while (fileLockRefusals() == 0 && !done) std::this_thread::yield();
    EXPECT_FALSE(done) << "the second writer did not wait";
    writeBytes("data/new", {'n', 'e', 'w'});
    fs::rename("data/new", lockName);
    holder.release();
    writer.join();
    EXPECT_EQ(waited, FileLockResult::Held);
    FileLock third;
    EXPECT_EQ(third.acquire(lockName), FileLockResult::HeldByAnother);

    FileLock late;
    EXPECT_EQ(late.acquireReplacedFile(lockName, 20), FileLockResult::HeldByAnother);
    EXPECT_FALSE(late.held());
    waiter.release();
    EXPECT_EQ(late.acquireReplacedFile("data/missing", 20), FileLockResult::Missing);
}

// The holder renames its new file over the old one and lets go between the waiter's open of the
// old file and its lock of it: the lock it then gets on the old file counts for nothing, and it
// locks the file in place instead, which a third writer finds held.
TEST(FileLockTest, AReplacedFilesLockCountsOnlyOnTheFileInPlace) {
    TempFolder folder{TempFolder::DataFolder};
    const FileWriteHooksScope hooks;
    writeBytes(lockName, {'o', 'l', 'd'});
    FileLock holder;
    ASSERT_EQ(holder.acquire(lockName), FileLockResult::Held);
    watchFileLocks([&] {
        writeBytes("data/new", {'n', 'e', 'w'});
        fs::rename("data/new", lockName);
        holder.release();
    });
    FileLock waiter;
    ASSERT_EQ(waiter.acquireReplacedFile(lockName, 600000), FileLockResult::Held);
    FileLock third;
    EXPECT_EQ(third.acquire(lockName), FileLockResult::HeldByAnother);
}

// A named pipe or a device in the lock's place is never locked (nor waited on), and a writer's
// lock takes nothing but a regular file: no writer replaces a folder.
TEST(FileLockTest, OnlyARegularFileOrAFolderIsLocked) {
    TempFolder folder{TempFolder::DataFolder};
    ASSERT_EQ(::mkfifo("data/pipe", 0600), 0);
    fs::create_symlink("/dev/null", "data/device");
    fs::create_directory("data/folder");
    struct Case {
        const char* path;
        FileLockResult acquired;
        FileLockResult replaced;
    } cases[] = {
        {"data/pipe", FileLockResult::CannotOpen, FileLockResult::CannotOpen},
        {"data/device", FileLockResult::CannotOpen, FileLockResult::CannotOpen},
        {"data/folder", FileLockResult::Held, FileLockResult::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileLock lock;
        EXPECT_EQ(lock.acquire(c.path), c.acquired);
        FileLock writer;
        EXPECT_EQ(writer.acquireReplacedFile(c.path, 0), c.replaced);
    }
}

// A file that other writers rename over at every try is waited for no longer than a holder that
// keeps it.
TEST(FileLockTest, AFileRenamedOverAtEveryTryEndsTheWaitAsAHolderWould) {
    TempFolder folder{TempFolder::DataFolder};
    const FileWriteHooksScope hooks;
    writeBytes(lockName, {'o', 'l', 'd'});
    constexpr int renamesAtMost = 100;
    int renames = 0;
    std::function<void()> renameOver = [&] {
        if (++renames >= renamesAtMost) return;
        writeBytes("data/new", {'n', 'e', 'w'});
        fs::rename("data/new", lockName);
        watchFileLocks(renameOver);
    };
    watchFileLocks(renameOver);
    FileLock writer;
    EXPECT_EQ(writer.acquireReplacedFile(lockName, 0), FileLockResult::HeldByAnother);
    EXPECT_EQ(renames, 1);
    EXPECT_FALSE(writer.held());
}

// On NFS a file is locked through a second open for writing, and a folder through its lock file,
// which every player may open: one holder at a time still, for another user on another machine
// too (the folder's own lock would bind this machine alone); what the user may not write cannot
// be locked.
TEST(FileLockTest, OnNfsTheLockHoldsOneAtATimeAcrossMachines) {
    TempFolder folder{TempFolder::DataFolder};
    const FileWriteHooksScope hooks;
    answerFileLocksAsNfs();
    const mode_t oldMask = ::umask(077);
    writeBytes(lockName, {});
    ::chmod(lockName, 0666);
    expectOneHolderAtATime(answerFileLocksAsNfs);
    struct stat info {};
    ASSERT_EQ(::stat((std::string("data/") + folderLockFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u);

    FileLock holder, writer;
    ASSERT_EQ(holder.acquireReplacedFile(lockName, 0), FileLockResult::Held);
    EXPECT_EQ(writer.acquireReplacedFile(lockName, 0), FileLockResult::HeldByAnother);
    holder.release();

    ::chmod(lockName, 0444);
    EXPECT_EQ(runAsOrdinaryUser([] {
                  FileLock other;
                  const FileLockResult result = other.acquire(lockName);
                  return other.failureReason() == "Permission denied" ? static_cast<int>(result)
                                                                      : 100;
              }),
              static_cast<int>(FileLockResult::CannotLock));
    ::umask(oldMask);
}

// On NFS the folder's lock file is opened for writing and held for the whole run, by root too:
// anything but a regular file in its place refuses the lock and says so, and a link's target is
// never opened, made or locked.
TEST(FileLockTest, OnNfsNothingButARegularLockFileIsOpened) {
    const std::string lockFile = std::string("data/") + folderLockFileName;
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"a link to a file", [&] { fs::create_symlink("../target", lockFile); }},
        {"a link to a missing file", [&] { fs::create_symlink("../missing", lockFile); }},
        {"a folder", [&] { fs::create_directory(lockFile); }},
        {"a named pipe", [&] { ::mkfifo(lockFile.c_str(), 0666); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder{TempFolder::DataFolder};
        const FileWriteHooksScope hooks;
        answerFileLocksAsNfs();
        writeBytes("target", {'k', 'e', 'e', 'p'});
        ::chmod("target", 0666);
        c.prepare();
        FileLock lock;
        EXPECT_EQ(lock.acquire("data"), FileLockResult::CannotLock);
        EXPECT_EQ(lock.failureReason(),
                  std::string("its lock file ") + folderLockFileName + " is not a regular file");
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(fs::exists("missing"));
        FileLock target;
        EXPECT_EQ(target.acquire("target"), FileLockResult::Held);
        EXPECT_EQ(readBytes("target"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    }
}

// On NFS a writer renames its new file over the old one between the waiter's read-only open and
// its open for writing: the waiter finds the file held, waits, and locks the new file; where it
// may not wait, the write is refused rather than made without the lock.
TEST(FileLockTest, OnNfsAFileRenamedOverBetweenTheTwoOpensIsWaitedFor) {
    for (const int wait : {600000, 0}) {
        SCOPED_TRACE(wait);
        TempFolder folder{TempFolder::DataFolder};
        const FileWriteHooksScope hooks;
        answerFileLocksAsNfs();
        writeBytes(lockName, {'o', 'l', 'd'});
        watchFileLocks([] {
            writeBytes("data/new", {'n', 'e', 'w'});
            fs::rename("data/new", lockName);
        });
        FileLock writer;
        if (wait > 0) {
            EXPECT_EQ(writer.acquireReplacedFile(lockName, wait), FileLockResult::Held);
            EXPECT_TRUE(writer.holdsLockOn(lockName));
        } else {
            EXPECT_EQ(writer.acquireReplacedFile(lockName, wait), FileLockResult::HeldByAnother);
            EXPECT_FALSE(writer.held());
        }
    }
}

}  // namespace
