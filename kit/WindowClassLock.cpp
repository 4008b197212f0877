/*
 * Guards a window class with a lock file in the user's runtime folder, or in /tmp when that folder
 * is unset or empty. Acquiring refuses only when the lock cannot be taken; release drops it again.
 */
#include "kit/internal/WindowClassLock.h"

#include <cctype>
#include <cstdlib>

#include "kit/FileLock.h"

namespace {

// A function-local static: one lock for the whole process, made on first use.
FileLock& windowClassLock() {
    static FileLock lock;
    return lock;
}

}  // namespace

std::string windowClassLockPath(const std::string& className) {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    std::string path = (folder != nullptr && folder[0] != '\0') ? folder : "/tmp";
    path += "/tilefall-kit-";
    // "Tile Fall" gives ".../tilefall-kit-Tile_Fall.lock"; class names that differ only in
    // non-alphanumeric characters share one lock.
    for (unsigned char c : className) path += std::isalnum(c) ? static_cast<char>(c) : '_';
    path += ".lock";
    return path;
}

bool acquireWindowClassLock(const std::string& className) {
    switch (windowClassLock().acquireMaking(windowClassLockPath(className).c_str(), 0600)) {
        case FileLockResult::HeldByAnother:
        case FileLockResult::CannotLock:
            return false;
        case FileLockResult::Held:
        case FileLockResult::Missing:
        case FileLockResult::CannotOpen:
            break;
    }
    // A folder where no lock file can be made or opened cannot tell: let the program run.
    return true;
}

void releaseWindowClassLock() { windowClassLock().release(); }
