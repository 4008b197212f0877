#include "kit/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "kit/internal/FileWriteCalls.h"

namespace {

// Non-blocking: a named pipe in the file's place must not hold the program up.
constexpr int openFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

FileLockResult FileLock::failure(FileLockResult result, int error) {
    failureReason_ = std::strerror(error);
    return result;
}

FileLockResult FileLock::open(const char* path, int flags, mode_t mode) {
    release();
    failureReason_.clear();
    if (path == nullptr) return failure(FileLockResult::Missing, ENOENT);
    const int file = ::open(path, flags, mode);
    if (file < 0) {
        const int error = errno;
        return failure(error == ENOENT ? FileLockResult::Missing : FileLockResult::CannotOpen,
                       error);
    }
    struct stat info {};
    if (::fstat(file, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        ::close(file);
        return failure(FileLockResult::CannotOpen, EINVAL);
    }
    file_ = file;
    return FileLockResult::Held;
}

FileLockResult FileLock::lockOpened() {
    if (fileWriteCalls().lock(file_, LOCK_EX | LOCK_NB) == 0) return FileLockResult::Held;
    const int error = errno;
    release();
    return error == EWOULDBLOCK ? FileLockResult::HeldByAnother
                                : failure(FileLockResult::CannotLock, error);
}

FileLockResult FileLock::acquire(const char* path) {
    const FileLockResult opened = open(path, openFlags, 0);
    return opened == FileLockResult::Held ? lockOpened() : opened;
}

FileLockResult FileLock::acquireMaking(const char* path, mode_t mode) {
    const FileLockResult opened = open(path, openFlags | O_CREAT, mode);
    return opened == FileLockResult::Held ? lockOpened() : opened;
}

FileLockResult FileLock::acquireReplacedFile(const char* path, int waitMilliseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        const FileLockResult result = acquire(path);
        if (result == FileLockResult::Held) {
            // The holder before may have renamed a new file over the one locked here: the lock
            // counts only on the file still in place.
            struct stat locked {
            }, inPlace{};
            if (::fstat(file_, &locked) == 0 && ::stat(path, &inPlace) == 0 &&
                sameFile(locked, inPlace))
                return result;
            release();
            continue;
        }
        if (result != FileLockResult::HeldByAnother) return result;
        // A write takes milliseconds: a short sleep between tries costs the waiter little.
        if (Clock::now() >= deadline) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void FileLock::release() {
    if (file_ < 0) return;
    fileWriteCalls().lock(file_, LOCK_UN);
    ::close(file_);
    file_ = -1;
}
