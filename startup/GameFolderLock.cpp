#include "startup/GameFolderLock.h"

#include "kit/FileLock.h"
#include "layout/GameFiles.h"

namespace {

FileLock& gameFolderLock() {
    static FileLock lock;
    return lock;
}

}  // namespace

bool lockGameFolder(std::string& report) {
    report.clear();
    FileLock& lock = gameFolderLock();
    const FileLockResult result = lock.acquire(layout::dataFolder.data());
    if (result == FileLockResult::Held) return true;
    if (result == FileLockResult::HeldByAnother) {
        report = anotherCopyRunningText;
    } else {
        report = std::string("the data folder ") + layout::dataFolder.data() +
                 " cannot be locked (" + lock.failureReason() +
                 "), so another copy of the game might be running; this one ends.";
    }
    return false;
}

void unlockGameFolder() { gameFolderLock().release(); }
