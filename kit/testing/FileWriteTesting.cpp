#include "kit/testing/FileWriteTesting.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

#include "kit/internal/FileWriteCalls.h"

namespace {

struct Hooks {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    bool reached = false;
    bool released = false;
    int refusals = 0;
    bool nfs = false;
    // Under NFS, the folder locks of this machine: the descriptor that holds each folder.
    std::map<std::pair<dev_t, ino_t>, int> machineFolderLocks;
    int refusedWith = 0;  // every exclusive lock fails with this error, where not 0
    std::function<void()> beforeNextLock;
};

Hooks& hooks() {
    static Hooks state;
    return state;
}

int heldSync(int fd) {
    Hooks& state = hooks();
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        if (state.armed && !state.reached) {
            state.reached = true;
            state.changed.notify_all();
            state.changed.wait(lock, [&] { return state.released; });
        }
    }
    return systemFileWriteCalls().sync(fd);
}

bool openForWriting(int fd) {
    const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    return mode == O_WRONLY || mode == O_RDWR;
}

bool isFolder(int fd, struct stat& info) {
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder's flock on an NFS client: the client machine's own lock, which the server never sees.
// Called with the hooks' mutex held.
int machineFolderLock(const struct stat& folder, int fd, int operation) {
    std::map<std::pair<dev_t, ino_t>, int>& locks = hooks().machineFolderLocks;
    const std::pair<dev_t, ino_t> key{folder.st_dev, folder.st_ino};
    const auto holder = locks.find(key);
    if ((operation & LOCK_UN) != 0) {
        if (holder != locks.end() && holder->second == fd) locks.erase(holder);
        return 0;
    }
    if ((operation & LOCK_EX) == 0) return 0;
    if (holder != locks.end() && holder->second != fd) {
        ++hooks().refusals;
        errno = EWOULDBLOCK;
        return -1;
    }
    locks[key] = fd;
    return 0;
}

int statFileSystemAsNfs(int fd, struct statfs* info) {
    const int answer = systemFileWriteCalls().statFileSystem(fd, info);
    if (answer == 0) info->f_type = 0x6969;  // NFS_SUPER_MAGIC
    return answer;
}

// The one stand-in for flock of every hook.
int watchedLock(int fd, int operation) {
    const bool exclusive = (operation & LOCK_EX) != 0;
    std::function<void()> before;
    bool nfs = false;
    int refusedWith = 0;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        if (exclusive) before = std::exchange(hooks().beforeNextLock, nullptr);
        nfs = hooks().nfs;
        refusedWith = hooks().refusedWith;
    }
    if (before) before();
    if (exclusive && refusedWith != 0) {
        errno = refusedWith;
        return -1;
    }
    struct stat info {};
    if (nfs && isFolder(fd, info)) {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        return machineFolderLock(info, fd, operation);
    }
    if (nfs && exclusive && !openForWriting(fd)) {
        errno = EBADF;
        return -1;
    }
    const int answer = systemFileWriteCalls().lock(fd, operation);
    if (answer != 0 && errno == EWOULDBLOCK) {
        const int error = errno;
        std::lock_guard<std::mutex> lock(hooks().mutex);
        ++hooks().refusals;
        errno = error;
    }
    return answer;
}

}  // namespace

void holdNextFileWrite() {
    Hooks& state = hooks();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.armed = true;
    state.reached = false;
    state.released = false;
    state.refusals = 0;
    fileWriteCalls().sync = heldSync;
    fileWriteCalls().lock = watchedLock;
}

bool fileWriteHeld() {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    return hooks().reached && !hooks().released;
}

void releaseHeldFileWrite() {
    Hooks& state = hooks();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.released = true;
    state.changed.notify_all();
}

int fileLockRefusals() {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    return hooks().refusals;
}

void watchFileLocks(std::function<void()> beforeNextLock) {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().refusals = 0;
    hooks().beforeNextLock = std::move(beforeNextLock);
    fileWriteCalls().lock = watchedLock;
}

void answerFileLocksAsNfs() {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().nfs = true;
    hooks().machineFolderLocks.clear();
    fileWriteCalls().lock = watchedLock;
    fileWriteCalls().statFileSystem = statFileSystemAsNfs;
}

void refuseFileLocks(int error) {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().refusedWith = error;
    fileWriteCalls().lock = watchedLock;
}

void limitFileLockWaits(int milliseconds) { lockWaitLimitMilliseconds = milliseconds; }

void endFileWriteHooks() {
    releaseHeldFileWrite();
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().armed = false;
    hooks().nfs = false;
    hooks().machineFolderLocks.clear();
    hooks().refusedWith = 0;
    hooks().beforeNextLock = nullptr;
    fileWriteCalls() = systemFileWriteCalls();
    lockWaitLimitMilliseconds = -1;
}
