#pragma once
// An exclusive lock on a file or a folder, held until it is released or the process ends: it
// keeps a second program off what the first works on. It is flock's, so it binds every process
// that asks for it on that file or folder, whatever its user, display or environment.
//
// One policy for every lock of the kit's callers: the path is opened read-only (flock needs no
// more, so any user who can read a file or folder can lock it; a lock needs no write permission),
// without waiting on a named pipe or a device in its place, and the answer tells what stood in
// the way; the caller decides which answers let it go on.

#include <sys/types.h>

#include <string>

enum class FileLockResult {
    Held,           // this object holds the lock now
    HeldByAnother,  // another open of the file holds it (after the wait, where one was asked)
    Missing,        // no file or folder of that name (and none was to be made)
    CannotOpen,     // it is there but cannot be opened (no access, not a plain file or folder)
    CannotLock,     // it opened, but its file system refused the lock
};

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks the file or folder at `path` without waiting.
    FileLockResult acquire(const char* path);
    // Locks the file at `path` without waiting, making it first with `mode` (less the umask)
    // when it is missing.
    FileLockResult acquireMaking(const char* path, mode_t mode);
    // Locks the file at `path` (through its links), a file that writers replace by renaming a new
    // one over it, as writeFileAtomically does: each writer holds the lock on the file in place
    // while it reads and replaces it. Waits up to `waitMilliseconds` for another holder, then
    // locks the file that is in place by then.
    FileLockResult acquireReplacedFile(const char* path, int waitMilliseconds);
    void release();
    bool held() const { return file_ >= 0; }
    // The system's words for the last answer Missing, CannotOpen or CannotLock.
    const std::string& failureReason() const { return failureReason_; }

private:
    FileLockResult open(const char* path, int flags, mode_t mode);
    FileLockResult lockOpened();
    FileLockResult failure(FileLockResult result, int error);

    int file_ = -1;
    std::string failureReason_;
};
