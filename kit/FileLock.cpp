#include "kit/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "kit/internal/FileWriteCalls.h"

namespace {

// Non-blocking: a named pipe in the file's place must not hold the program up.
constexpr int openFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// A folder's lock file may be opened for writing by every user who plays there.
constexpr mode_t folderLockFileMode = 0666;

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool lockRefusedForReadOnly(int error) { return error == EBADF; }

// Takes the lock on `file` without waiting; 0, or the error.
int tryLock(int file) { return fileWriteCalls().lock(file, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

// Opens the lock file in `folder` for writing, making it where missing; -1 and errno on failure.
int openFolderLockFile(const char* folder) {
    const std::string path = std::string(folder) + "/" + folderLockFileName;
    int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | openFlags, folderLockFileMode);
    if (file >= 0) {
        // The umask would shut out the other players, who must be able to try the lock too.
        ::fchmod(file, folderLockFileMode);
        return file;
    }
    if (errno != EEXIST) return -1;
    return ::open(path.c_str(), O_RDWR | openFlags);
}

}  // namespace

FileLockResult FileLock::failure(FileLockResult result, int error) {
    failureReason_ = std::strerror(error);
    return result;
}

FileLockResult FileLock::openTarget(const char* path, int extraFlags, mode_t mode,
                                    bool regularOnly) {
    release();
    failureReason_.clear();
    if (path == nullptr) return failure(FileLockResult::Missing, ENOENT);
    const int file = ::open(path, O_RDONLY | openFlags | extraFlags, mode);
    if (file < 0) {
        const int error = errno;
        return failure(error == ENOENT ? FileLockResult::Missing : FileLockResult::CannotOpen,
                       error);
    }
    struct stat info {};
    if (::fstat(file, &info) != 0 ||
        !(S_ISREG(info.st_mode) || (!regularOnly && S_ISDIR(info.st_mode)))) {
        ::close(file);
        return failure(FileLockResult::CannotOpen, EINVAL);
    }
    file_ = file;
    target_ = info;
    return FileLockResult::Held;
}

FileLockResult FileLock::lockOpened(const char* path) {
    int error = tryLock(file_);
    if (lockRefusedForReadOnly(error)) {
        error = reopenForWriting(path);
        if (error == 0) error = tryLock(file_);
    }
    if (error == 0) return FileLockResult::Held;
    release();
    return error == EWOULDBLOCK ? FileLockResult::HeldByAnother
                                : failure(FileLockResult::CannotLock, error);
}

int FileLock::reopenForWriting(const char* path) {
    int writable = -1;
    if (S_ISDIR(target_.st_mode)) {
        writable = openFolderLockFile(path);
    } else {
        writable = ::open(path, O_RDWR | openFlags);
        struct stat info {};
        // Another file may have taken the name since the first open.
        if (writable >= 0 && (::fstat(writable, &info) != 0 || !sameFile(info, target_))) {
            ::close(writable);
            writable = -1;
            errno = ESTALE;
        }
    }
    if (writable < 0) return errno;
    ::close(file_);
    file_ = writable;
    return 0;
}

FileLockResult FileLock::acquire(const char* path) {
    const FileLockResult opened = openTarget(path, 0, 0, false);
    return opened == FileLockResult::Held ? lockOpened(path) : opened;
}

FileLockResult FileLock::acquireMaking(const char* path, mode_t mode) {
    const FileLockResult opened = openTarget(path, O_CREAT, mode, false);
    return opened == FileLockResult::Held ? lockOpened(path) : opened;
}

FileLockResult FileLock::acquireReplacedFile(const char* path, int waitMilliseconds) {
    using Clock = std::chrono::steady_clock;
    if (lockWaitLimitMilliseconds >= 0 && lockWaitLimitMilliseconds < waitMilliseconds)
        waitMilliseconds = lockWaitLimitMilliseconds;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        FileLockResult result = openTarget(path, 0, 0, true);
        if (result == FileLockResult::Held) result = lockOpened(path);
        if (result == FileLockResult::Held) {
            // The holder before may have renamed a new file over the one locked here: the lock
            // counts only on the file still in place.
            if (holdsLockOn(path)) return result;
            release();
            // Renamed over again and again: no longer than a holder that keeps it.
            result = FileLockResult::HeldByAnother;
        }
        if (result != FileLockResult::HeldByAnother) return result;
        // A write takes milliseconds: a short sleep between tries costs the waiter little.
        if (Clock::now() >= deadline) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool FileLock::holdsLockOn(const char* path) const {
    struct stat named {};
    return held() && path != nullptr && ::stat(path, &named) == 0 && sameFile(named, target_);
}

void FileLock::release() {
    if (file_ < 0) return;
    fileWriteCalls().lock(file_, LOCK_UN);
    ::close(file_);
    file_ = -1;
}
