#include "kit/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "kit/internal/FileWriteCalls.h"

namespace {

// Non-blocking: a named pipe in the file's place must not hold the program up.
constexpr int openFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// A folder's lock file may be opened for writing by every user who plays there.
constexpr mode_t folderLockFileMode = 0666;

// fstatfs's types of the file systems whose clients send a file's flock to the server but keep a
// folder's on the client machine alone (flock(2)): NFS, and SMB in its three kinds.
constexpr uint32_t networkFileSystemTypes[] = {0x6969, 0x517B, 0xFF534D42, 0xFE534D42};

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool onNetworkFileSystem(int file) {
    struct statfs info {};
    if (fileWriteCalls().statFileSystem(file, &info) != 0) return false;
    for (const uint32_t type : networkFileSystemTypes)
        if (static_cast<uint32_t>(info.f_type) == type) return true;
    return false;
}

bool lockRefusedForReadOnly(int error) { return error == EBADF; }

// Takes the lock on `file` without waiting; 0, or the error.
int tryLock(int file) { return fileWriteCalls().lock(file, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

// What open answers for a link (ELOOP under O_NOFOLLOW), a folder or a socket in a file's place.
bool notARegularFile(int error) { return error == ELOOP || error == EISDIR || error == ENXIO; }

}  // namespace

FileLockResult FileLock::failure(FileLockResult result, int error) {
    return failure(result, std::string(std::strerror(error)));
}

FileLockResult FileLock::failure(FileLockResult result, std::string reason) {
    failureReason_ = std::move(reason);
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
    owner_ = ::getpid();
    target_ = info;
    return FileLockResult::Held;
}

FileLockResult FileLock::lockOpened(const char* path) {
    if (S_ISDIR(target_.st_mode) && onNetworkFileSystem(file_)) {
        const FileLockResult opened = openFolderLockFile();
        if (opened != FileLockResult::Held) {
            release();
            return opened;
        }
    }
    int error = tryLock(file_);
    if (lockRefusedForReadOnly(error) && S_ISREG(target_.st_mode)) {
        const FileLockResult reopened = reopenForWriting(path);
        if (reopened != FileLockResult::Held) {
            release();
            return reopened;
        }
        error = tryLock(file_);
    }
    if (error == 0) return FileLockResult::Held;
    release();
    return error == EWOULDBLOCK ? FileLockResult::HeldByAnother
                                : failure(FileLockResult::CannotLock, error);
}

FileLockResult FileLock::openFolderLockFile() {
    const std::string name = folderLockFileName;
    const auto notRegular = [&] {
        return failure(FileLockResult::CannotLock,
                       "its lock file " + name + " is not a regular file");
    };
    const auto cannotOpen = [&](int error) {
        return failure(
            FileLockResult::CannotLock,
            "its lock file " + name + " cannot be opened for writing: " + std::strerror(error));
    };
    // Never through a link, nor into a pipe or a device: the lock file is opened for writing, and
    // held for the whole run, by every user who plays there (root too).
    struct stat info {};
    if (::fstatat(file_, folderLockFileName, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(info.st_mode))
        return notRegular();
    int file = ::openat(file_, folderLockFileName,
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | openFlags, folderLockFileMode);
    if (file >= 0) {
        // The umask would shut out the other players, who must be able to try the lock too.
        ::fchmod(file, folderLockFileMode);
    } else if (errno == EEXIST) {
        file = ::openat(file_, folderLockFileName, O_RDWR | O_NOFOLLOW | openFlags);
    }
    if (file < 0) return notARegularFile(errno) ? notRegular() : cannotOpen(errno);
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(file);
        return notRegular();
    }
    ::close(file_);
    file_ = file;
    return FileLockResult::Held;
}

FileLockResult FileLock::reopenForWriting(const char* path) {
    const int writable = ::open(path, O_RDWR | openFlags);
    if (writable < 0) {
        const int error = errno;
        // Gone, or renamed over, since the first open: a writer is at work.
        if (error == ENOENT || error == ESTALE) return FileLockResult::HeldByAnother;
        return failure(FileLockResult::CannotLock, error);
    }
    struct stat info {};
    if (::fstat(writable, &info) != 0 || !sameFile(info, target_)) {
        ::close(writable);
        return FileLockResult::HeldByAnother;
    }
    ::close(file_);
    file_ = writable;
    return FileLockResult::Held;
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
    // A forked child shares the descriptor's lock with its parent: unlocking it there would free
    // the parent's lock, and closing the child's copy frees nothing.
    if (owner_ == ::getpid()) fileWriteCalls().lock(file_, LOCK_UN);
    ::close(file_);
    file_ = -1;
}
