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
// On a network file system (NFS, SMB) a file's lock is the server's, seen by every machine, and
// an exclusive one needs a descriptor open for writing: there a file is locked through a second
// open of it for writing. A folder's lock stays the client machine's own, unseen by the others:
// there a folder is locked through its lock file (folderLockFileName in it), never followed
// through a link, made where missing and writable for every user who may play there.
//
// Only the process that took a lock gives it back: a forked child shares the descriptor, and its
// exit must leave the parent's lock alone.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

enum class FileLockResult {
    Held,           // this object holds the lock now
    HeldByAnother,  // another open of the file holds it (after the wait, where one was asked)
    Missing,        // no file or folder of that name (and none was to be made)
    CannotOpen,     // it is there but cannot be opened (no access, not a plain file or folder)
    CannotLock,     // it opened, but its file system refused the lock (or its lock file)
};

// The file through which a folder on a network file system is locked.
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
    // What stood in the way of the last answer Missing, CannotOpen or CannotLock, mostly the
    // system's words.
    const std::string& failureReason() const { return failureReason_; }

private:
    // Opens what `path` names, a regular file or (unless `regularOnly`) a folder, read-only.
    FileLockResult openTarget(const char* path, int extraFlags, mode_t mode, bool regularOnly);
    FileLockResult lockOpened(const char* path);
    // Puts the folder's lock file, open for writing, in the place of the folder's descriptor.
    FileLockResult openFolderLockFile();
    // Where the file system refused the lock on the read-only descriptor: puts one open for
    // writing in its place. HeldByAnother where another file took the name meanwhile (a writer
    // renamed its new file over it).
    FileLockResult reopenForWriting(const char* path);
    FileLockResult failure(FileLockResult result, int error);
    FileLockResult failure(FileLockResult result, std::string reason);

    int file_ = -1;
    // The process that took the lock, the only one that gives it back.
    pid_t owner_ = 0;
    // What the lock is on: the file or folder opened (not a folder's lock file).
    struct stat target_ {};
    std::string failureReason_;
};
