#pragma once
// Testing hooks of the kit's safe writes and file locks: hold one writer while another runs, count
// the tries of a lock that found it held, answer locks as NFS does, and shorten every lock's wait.

#include <functional>

// Holds the next safe write (writeFileAtomically, copyToNewFile) once its new file is written,
// before it is flushed and takes its name, until releaseHeldFileWrite: the moment when another
// writer would find the new file beside the old one. Later writes go on.
void holdNextFileWrite();
// Whether the held write has reached its hold (and waits there).
bool fileWriteHeld();
void releaseHeldFileWrite();
// How many tries of a lock found it held by another since the hooks were last put in (by
// holdNextFileWrite or watchFileLocks): a writer that waits for the holder has tried at least once.
int fileLockRefusals();
// Counts the lock tries from zero, and runs `beforeNextLock` (when given) once, just before the
// next try of a lock.
void watchFileLocks(std::function<void()> beforeNextLock = nullptr);
// Answers as an NFS client does, with this process as one machine and every other process as
// another: fstatfs says NFS; a file's lock is the server's, seen by every process, and an
// exclusive one is refused on a descriptor not open for writing (EBADF); a folder's lock is
// granted on any descriptor and kept in this process alone (one holder at a time within it,
// unseen by every other process). Each call starts a new machine, which holds no folder's lock.
void answerFileLocksAsNfs();
// Refuses every exclusive lock with `error` (ENOLCK: a file system without locks).
void refuseFileLocks(int error);
// Bounds every wait for a lock held by another to `milliseconds` (0: no wait at all).
void limitFileLockWaits(int milliseconds);
// Puts the real calls and waits back (after releasing a hold that nobody reached).
void endFileWriteHooks();

// Ends the hooks when it goes, so that a test that put any in leaves none behind.
class FileWriteHooksScope {
public:
    FileWriteHooksScope() = default;
    ~FileWriteHooksScope() { endFileWriteHooks(); }
    FileWriteHooksScope(const FileWriteHooksScope&) = delete;
    FileWriteHooksScope& operator=(const FileWriteHooksScope&) = delete;
};
