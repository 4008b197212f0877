#include "kit/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Errors of a file that cannot be made because its folder takes no new name.
bool folderUnwritable(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC ||
           error == EDQUOT;
}

}  // namespace

FileLockResult FileLock::acquire(const char* path) {
    release();
    failureReason_.clear();
    // Non-blocking: a named pipe in the file's place must not hold the program up.
    constexpr int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int file = ::open(path, O_RDWR | O_CREAT | flags, 0666);
    const int createError = errno;
    // Another user's file may be readable only; flock takes either.
    if (file < 0) file = ::open(path, O_RDONLY | flags);
    if (file < 0) {
        const int openError = errno;
        failureReason_ = std::strerror(openError == ENOENT ? createError : openError);
        return openError == ENOENT && folderUnwritable(createError) ? FileLockResult::CannotMake
                                                                    : FileLockResult::Failed;
    }
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        ::close(file);
        if (lockError == EWOULDBLOCK) return FileLockResult::HeldByAnother;
        failureReason_ = std::strerror(lockError);
        return FileLockResult::Failed;
    }
    file_ = file;
    return FileLockResult::Held;
}

void FileLock::release() {
    if (file_ < 0) return;
    ::flock(file_, LOCK_UN);
    ::close(file_);
    file_ = -1;
}
