#include "startup/GameFolderLock.h"

#include "kit/FileLock.h"
#include "kit/SystemCalls.h"
#include "layout/GameFiles.h"
#include "records/SaveData.h"

namespace {

FileLock& dataFolderLock() {
    static FileLock lock;
    return lock;
}

// The folder at the end of the save file's links, where it lies elsewhere.
FileLock& saveFolderLock() {
    static FileLock lock;
    return lock;
}

// Takes `lock` on `folder`; false, and `report` says why, when the game must not start.
bool lockFolder(FileLock& lock, const std::string& folder, const std::string& name,
                bool missingStops, std::string& report) {
    const FileLockResult result = lock.acquire(folder.c_str());
    if (result == FileLockResult::Held || (result == FileLockResult::Missing && !missingStops))
        return true;
    if (result == FileLockResult::HeldByAnother) {
        report = anotherCopyRunningText;
    } else {
        report = name + " cannot be locked (" + lock.failureReason() +
                 "), so another copy of the game might be running; this one ends.";
    }
    return false;
}

// The folder that holds the save file at the end of its links, unless it is the data folder
// (held already: this copy must not wait for its own lock) or cannot be told.
std::string saveFileFolderElsewhere() {
    const std::string end = saveFileLinkEnd();
    if (end.empty()) return {};
    const std::string folder = folderOf(end);
    return dataFolderLock().holdsLockOn(folder.c_str()) ? std::string() : folder;
}

}  // namespace

bool lockGameFolder(std::string& report) {
    report.clear();
    const std::string dataFolder = layout::dataFolder.data();
    if (!lockFolder(dataFolderLock(), dataFolder, "the data folder " + dataFolder, true, report))
        return false;
    const std::string saveFolder = saveFileFolderElsewhere();
    // A save file linked into a folder that is not there can never be written: nothing to keep.
    if (!saveFolder.empty() && !lockFolder(saveFolderLock(), saveFolder,
                                           "the save file's folder " + saveFolder, false, report)) {
        unlockGameFolder();
        return false;
    }
    removeLeftoverTemporaryFiles();
    return true;
}

void unlockGameFolder() {
    saveFolderLock().release();
    dataFolderLock().release();
}
