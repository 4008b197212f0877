#include "kit/SystemCalls.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

bool deleteFile(const char* path) { return path != nullptr && ::unlink(path) == 0; }

bool fileExists(const char* path) {
    struct stat info;
    return path != nullptr && ::stat(path, &info) == 0;
}

bool nameTaken(const char* path) {
    struct stat info;
    return path != nullptr && ::lstat(path, &info) == 0;
}

std::string programFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    std::string folder(base);
    SDL_free(base);
    return folder;
}

void sleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t readSystemMilliseconds() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

namespace {

bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A write past the file-size limit must fail with an error that the caller sees, not end the
// program with SIGXFSZ and leave the temporary file behind. A handler of the program's own stays.
void ignoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGXFSZ, SIG_IGN);
    });
}

// Writes a new file beside `target` under a temporary name (the target's, the marker and six more
// characters): `fill` writes its content, which is flushed to disk and given `mode`, and then
// `name` gives it its own name, true when it did. The temporary name goes however it ends, and
// the folder of a file that got its name is flushed too.
template <typename Fill, typename Name>
bool writeBeside(const std::string& target, mode_t mode, Fill&& fill, Name&& name) {
    std::string temporary = target + temporaryFileMarker + "XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    bool ok = fill(fd) && ::fsync(fd) == 0;
    // mkstemp creates 0600.
    ::fchmod(fd, mode);
    ok = (::close(fd) == 0) && ok;
    ok = ok && name(temporary);
    // After a rename the temporary name is gone already; after a link it goes here.
    ::unlink(temporary.c_str());
    if (ok) syncFolder(folderOf(target));
    return ok;
}

}  // namespace

int openRegularFileDescriptor(const char* path, struct stat* info) {
    if (path == nullptr) return -1;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat own;
    struct stat& status = info != nullptr ? *info : own;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return fd;
    ::close(fd);
    return -1;
}

std::FILE* openRegularFile(const char* path) {
    const int fd = openRegularFileDescriptor(path);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (stream == nullptr) ::close(fd);
    return stream;
}

bool writeFileAtomically(const char* path, const void* data, size_t size) {
    if (path == nullptr) return false;
    ignoreFileSizeSignal();
    std::string target(path);
    // The old file is replaced only where it could be written in place: a folder in its place, or
    // a file the user made read-only (even where root could write it anyway), stays as it is.
    struct stat old;
    bool exists = ::stat(path, &old) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists) {
        if (!S_ISREG(old.st_mode) || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return false;
        int probe = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return false;
        ::close(probe);
    }
    // The new file takes the old one's permissions, or those of a new file.
    mode_t mode = old.st_mode & 07777;
    if (!exists) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return writeBeside(
        target, mode, [&](int fd) { return writeAll(fd, data, size); },
        [&](const std::string& temporary) {
            return ::rename(temporary.c_str(), target.c_str()) == 0;
        });
}

namespace {

bool copyAll(int from, int to) {
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!writeAll(to, buffer, static_cast<size_t>(got))) return false;
    }
}

// Gives the finished temporary file its name only where that name is free.
bool nameWithoutReplacing(const std::string& temporary, const char* name) {
    if (::link(temporary.c_str(), name) == 0) return true;
    if (errno == EEXIST) return false;
    // File systems without hard links may still rename without replacing.
    return ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name, RENAME_NOREPLACE) == 0;
}

}  // namespace

bool createFolder(const char* path) {
    if (path == nullptr || ::mkdir(path, 0777) != 0) return false;
    syncFolder(folderOf(path));
    return true;
}

bool copyToNewFile(const char* from, const char* to) {
    if (from == nullptr || to == nullptr || nameTaken(to)) return false;
    ignoreFileSizeSignal();
    struct stat info;
    const int source = openRegularFileDescriptor(from, &info);
    if (source < 0) return false;
    const bool ok = writeBeside(
        to, info.st_mode & 07777, [&](int fd) { return copyAll(source, fd); },
        [&](const std::string& temporary) { return nameWithoutReplacing(temporary, to); });
    ::close(source);
    return ok;
}
