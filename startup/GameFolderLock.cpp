#include "startup/GameFolderLock.h"

#include "kit/FileLock.h"

namespace {

FileLock& gameFolderLock() {
    static FileLock lock;
    return lock;
}

}  // namespace

bool lockGameFolder(std::string& report) {
    report.clear();
    FileLock& lock = gameFolderLock();
    switch (lock.acquire(gameFolderLockPath)) {
        case FileLockResult::Held:
            return true;
        case FileLockResult::HeldByAnother:
            report = anotherCopyRunningText;
            return false;
        case FileLockResult::CannotMake:
            // Every write of the game goes through a new file in that folder: this copy can
            // replace nothing that another one keeps.
            report = std::string("the lock file ") + gameFolderLockPath + " cannot be made (" +
                     lock.failureReason() +
                     "): the data folder cannot be written, so this copy plays on unlocked and "
                     "can save no ranking there.";
            return true;
        case FileLockResult::Failed:
            break;
    }
    report = std::string("the lock file ") + gameFolderLockPath + " cannot be taken (" +
             lock.failureReason() +
             "), so another copy of the game might be running; this one ends.";
    return false;
}

void unlockGameFolder() { gameFolderLock().release(); }
