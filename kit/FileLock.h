#pragma once
// An exclusive lock on a file or a folder, held until it is released or the process ends: it
// keeps a second program off what the first works on. It is flock's, so it binds every process
// that asks for it on that file or folder, whatever its user, display or environment.
//
// One policy for every lock of the kit's callers: the path is opened read-only (flock needs no
// more, so any user who can read a file or folder can lock it; a lock needs no write permission),
// without waiting on a named pipe or a device in its place, and the answer tells what stood in
// the way; the caller decides which answers let it go on.
//
// Some file systems (NFS) take an exclusive lock only on a descriptor open for writing: there a
// file is locked through a second open of it for writing, and a folder through its lock file
// (folderLockFileName in it), made where missing and writable for every user who may play there.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

enum class FileLockResult {
    Held,           // this object holds the lock now
    HeldByAnother,  // another open of the file holds it (after the wait, where one was asked)
    Missing,        // no file or folder of that name (and none was to be made)
    CannotOpen,     // it is there but cannot be opened (no access, not a plain file or folder)
    CannotLock,     // it opened, but its file system refused the lock
};

// The file through which a folder is locked where its file system locks only what is open for
// writing.
inline constexpr const char* folderLockFileName = ".tilefall.lock";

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
    // Locks the regular file at `path` (through its links), a file that writers replace by
    // renaming a new one over it, as writeFileAtomically does: each writer holds the lock on the
    // file in place while it reads and replaces it. Waits up to `waitMilliseconds` for another
    // holder, then locks the file that is in place by then. Anything but a regular file in its
    // place answers CannotOpen: nobody writes it so, and nobody waits for it.
    FileLockResult acquireReplacedFile(const char* path, int waitMilliseconds);
    void release();
    bool held() const { return file_ >= 0; }
    // Whether the lock held is on the file or folder that `path` names now (through its links).
    bool holdsLockOn(const char* path) const;
    // The system's words for the last answer Missing, CannotOpen or CannotLock.
    const std::string& failureReason() const { return failureReason_; }

private:
    // Opens what `path` names, a regular file or (unless `regularOnly`) a folder, read-only.
    FileLockResult openTarget(const char* path, int extraFlags, mode_t mode, bool regularOnly);
    FileLockResult lockOpened(const char* path);
    // Where the file system refused the lock on the read-only descriptor: puts one open for
    // writing in its place (a folder's lock file, for a folder). 0, or the error.
    int reopenForWriting(const char* path);
    FileLockResult failure(FileLockResult result, int error);

    int file_ = -1;
    // What the lock is on: the file or folder opened (not a folder's lock file).
    struct stat target_ {};
    std::string failureReason_;
};
