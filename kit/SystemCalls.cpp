#include "kit/SystemCalls.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "kit/TemporaryFiles.h"
#include "kit/internal/FileWriteCalls.h"

bool deleteFile(const char* path) { return path != nullptr && ::unlink(path) == 0; }

bool fileExists(const char* path) {
    struct stat info;
    return path != nullptr && ::stat(path, &info) == 0;
}

bool nameTaken(const char* path) {
    struct stat info;
    return path != nullptr && ::lstat(path, &info) == 0;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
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

FileWriteCalls& calls() { return fileWriteCalls(); }

bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = calls().write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void syncFolder(const std::string& folder) {
    int fd = calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    calls().sync(fd);
    calls().close(fd);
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
    std::string temporary = temporaryNameTemplate(target);
    const int fd = calls().makeTemporary(temporary.data());
    if (fd < 0) return false;
    // Flushed before it gets its name: a crash after the rename must find the new content.
    bool ok = fill(fd) && calls().sync(fd) == 0;
    // mkstemp creates 0600.
    calls().changeMode(fd, mode);
    ok = (calls().close(fd) == 0) && ok;
    ok = ok && name(temporary);
    // After a rename the temporary name is gone already; after a link it goes here.
    calls().unlink(temporary.c_str());
    if (ok) syncFolder(folderOf(target));
    return ok;
}

// Whether a new file may take the place of `target`, the end of a chain of links (a name that is
// no link): a missing one, or a regular file that could be written in place. A folder in its place,
// or a file the user made read-only (even where root could write it anyway), stays as it is. `mode`
// gets the permissions the new file takes: the old file's, or those of a new file.
bool canReplaceLinkEnd(const std::string& target, mode_t& mode) {
    struct stat old;
    if (::stat(target.c_str(), &old) != 0) {
        if (errno != ENOENT) return false;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
        return true;
    }
    if (!S_ISREG(old.st_mode) || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    const int probe = calls().open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (probe < 0) return false;
    calls().close(probe);
    mode = old.st_mode & 07777;
    return true;
}

}  // namespace

FileWriteCalls& fileWriteCalls() {
    static FileWriteCalls table = systemFileWriteCalls();
    return table;
}

const FileWriteCalls& systemFileWriteCalls() {
    static const FileWriteCalls table = {
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](char* pathTemplate) { return ::mkstemp(pathTemplate); },
        [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
        [](const char* from, const char* to) { return ::link(from, to); },
        [](const char* path) { return ::unlink(path); },
        [](int fd, int operation) { return ::flock(fd, operation); },
        [](int fd, struct statfs* info) { return ::fstatfs(fd, info); },
    };
    return table;
}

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

std::string linkChainEnd(const char* path) {
    if (path == nullptr) return {};
    // As many links as the system itself follows before it calls the chain a loop.
    constexpr int maxLinks = 40;
    std::string current(path);
    for (int links = 0; links <= maxLinks; ++links) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) return {};
        target.resize(static_cast<size_t>(length));
        // A relative link counts from the folder that holds it.
        current = target.front() == '/' ? target : folderOf(current) + "/" + target;
    }
    return {};
}

bool canWriteAtomically(const char* path) {
    const std::string target = linkChainEnd(path);
    mode_t mode = 0;
    return !target.empty() && canReplaceLinkEnd(target, mode);
}

bool writeFileAtomically(const char* path, const void* data, size_t size) {
    ignoreFileSizeSignal();
    // Through a link, the file at its end is replaced and the link stays.
    const std::string target = linkChainEnd(path);
    mode_t mode = 0;
    if (target.empty() || !canReplaceLinkEnd(target, mode)) return false;
    return writeBeside(
        target, mode, [&](int fd) { return writeAll(fd, data, size); },
        [&](const std::string& temporary) {
            return calls().rename(temporary.c_str(), target.c_str()) == 0;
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
    if (calls().link(temporary.c_str(), name) == 0) return true;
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
