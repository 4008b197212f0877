#include "kit/internal/WindowClassLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace {

int lockFile = -1;

}  // namespace

std::string windowClassLockPath(const std::string& className) {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    std::string path = (folder != nullptr && folder[0] != '\0') ? folder : "/tmp";
    path += "/tilefall-kit-";
    for (unsigned char c : className) path += std::isalnum(c) ? static_cast<char>(c) : '_';
    path += ".lock";
    return path;
}

bool acquireWindowClassLock(const std::string& className) {
    releaseWindowClassLock();
    std::string path = windowClassLockPath(className);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A folder where no lock file can be made cannot tell: let the program run.
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFile = fd;
    return true;
}

void releaseWindowClassLock() {
    if (lockFile < 0) return;
    ::flock(lockFile, LOCK_UN);
    ::close(lockFile);
    lockFile = -1;
}
