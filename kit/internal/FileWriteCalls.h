#pragma once
// The system calls through which the kit writes a file safely (a temporary file, flushed, renamed
// over the old one, the folder flushed) and takes its file locks. One table, so that a test can
// stand in for them and watch their order. Internal to the kit.

#include <sys/statfs.h>
#include <sys/types.h>

struct FileWriteCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*makeTemporary)(char* pathTemplate);  // mkstemp
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*sync)(int fd);  // fsync
    int (*changeMode)(int fd, mode_t mode);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*lock)(int fd, int operation);                  // flock
    int (*statFileSystem)(int fd, struct statfs* info);  // fstatfs
};

// The table in use; a test may replace entries and must put them back.
FileWriteCalls& fileWriteCalls();
// The real calls.
const FileWriteCalls& systemFileWriteCalls();

// A test's shorter bound on every wait for a lock held by another, in milliseconds; -1 for the
// callers' own.
inline int lockWaitLimitMilliseconds = -1;
